// The program's main line: start-up, action dispatch, the usage screen and
// the one way out.
#ifndef MAVO_FRONT_PROGRAM_H
#define MAVO_FRONT_PROGRAM_H

#include <stdint.h>

#include "platform/platform.h"

// The parameter block of DOS program execution, kept for the whole run. Its
// first word names the program's own environment: start-up records it, the
// environment code updates it when the block moves, and a child program
// receives the block it names.
struct ExecParameterBlock {
  uint16_t environment;
  platform::FarPointer tail;
  platform::FarPointer fcb1;
  platform::FarPointer fcb2;
};
static_assert(sizeof(ExecParameterBlock) == 14, "DOS expects 14 bytes");

extern ExecParameterBlock exec_parameter_block;

// Start-up and dispatch: the whole run. Never returns.
[[noreturn]] void RunProgramMain();

void StartUp();
[[noreturn]] void DispatchAction();
[[noreturn]] void ShowUsage();
[[noreturn]] void ExitProgram();

#endif  // MAVO_FRONT_PROGRAM_H
