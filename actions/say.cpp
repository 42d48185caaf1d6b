#include "actions/actions.h"
#include "console/output.h"
#include "exit/exit.h"

// say message...: every option up to the first empty one, printed one after
// the other with nothing between them and no line end.
void SayAction() {
  PrintArguments(1, "");
  ExitProgram();
}
