// The program's main line: start-up and action dispatch. RunProgramMain,
// which runs both, is declared with the platform that calls it.
#ifndef MAVO_FRONT_PROGRAM_H
#define MAVO_FRONT_PROGRAM_H

void StartUp();
[[noreturn]] void DispatchAction();

#endif  // MAVO_FRONT_PROGRAM_H
