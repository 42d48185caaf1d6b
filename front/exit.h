// The one way out of the program, the usage screen and the other stored
// messages: the services every action ends with. They belong to the front
// end's lower half, so any floor above the text helpers may include this
// header without the dispatch. They are defined with the dispatch
// (front/program.cpp), where the usage screen stands beside the list of
// actions it describes and the messages are packed with it.
#ifndef MAVO_FRONT_EXIT_H
#define MAVO_FRONT_EXIT_H

#include <stdint.h>

// Ends the program with exit code 0.
[[noreturn]] void ExitProgram();

// The exit code of a run that did nothing because the machine cannot carry
// it: too old a processor, too little memory.
constexpr uint8_t kRefusedExitCode = 1;

// Shows the usage screen and ends the program.
[[noreturn]] void ShowUsage();

// The messages stored with the usage screen, each the last output of a run.
enum StoredMessage : uint8_t { kUsageScreen, kOutOfRangeMessage, kComplaintMessage, kStoredMessages };
// Shows the message and ends the program.
[[noreturn]] void ShowMessage(uint8_t message);

#endif  // MAVO_FRONT_EXIT_H
