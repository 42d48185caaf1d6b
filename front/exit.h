// The ways out of the program, the services every action ends with: the
// plain end, the usage screen and the other stored messages
// (front/messages.h). They lie below the actions and the dispatch.
#ifndef MAVO_FRONT_EXIT_H
#define MAVO_FRONT_EXIT_H

#include <stdint.h>

#include "front/messages.h"

// Ends the program with exit code 0.
[[noreturn]] void ExitProgram();

// The exit code of a run that did nothing because the machine cannot carry
// it: too old a processor, too little memory.
constexpr uint8_t kRefusedExitCode = 1;

// Shows the usage screen and ends the program.
[[noreturn]] void ShowUsage();

// Shows the stored message and ends the program.
[[noreturn]] void ShowMessage(uint8_t message);

#endif  // MAVO_FRONT_EXIT_H
