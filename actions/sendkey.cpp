#include "actions/actions.h"
#include "front/program.h"

// Not built yet: ends the run.
void SendKeyAction() { ExitProgram(); }
