#include "actions/actions.h"
#include "console/cursor.h"
#include "arguments/arguments.h"
#include "exit/exit.h"

// locate row column: a missing number reads as 0; later options are ignored.
void LocateAction() {
  MoveCursor(Argument(1), Argument(2));
  ExitProgram();
}
