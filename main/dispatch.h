// The program's main line: start-up and the dispatch to the action.
// RunProgramMain, which runs both, is declared with the platform that calls
// it.
#ifndef MAVO_MAIN_DISPATCH_H
#define MAVO_MAIN_DISPATCH_H

void StartUp();
[[noreturn]] void DispatchAction();

#endif  // MAVO_MAIN_DISPATCH_H
