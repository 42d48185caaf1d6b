#include "actions/actions.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
#include "system/runner.h"
#include "text/text.h"

void SendKeyAction() {
  if (IsEmptyArgument(1) || IsEmptyArgument(2)) ShowUsage();
  // The child's tail text goes straight into the launch data, behind the
  // count byte: one blank, then each of arguments 3 to 8 with a blank behind
  // it, then the CR. The arguments come from a 127-byte command line, so
  // they fit.
  char* end = LaunchDraft.tail + 1;
  *end++ = ' ';
  for (int slot = 3; slot <= 8; ++slot) {
    end = CopyText(end, Argument(slot));
    *end++ = ' ';
  }
  end[0] = '\r';
  end[1] = 0;
  // Runs the program with the feeder in front of the keyboard and ends with
  // its return code; only a drive name comes back, and that ends with 0.
  RunProgram(Argument(2), Argument(1));
  ExitProgram();
}
