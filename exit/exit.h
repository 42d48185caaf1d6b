// The ways out of the program, the services every action ends with: the
// plain end, the usage screen and the other stored messages
// (messages/messages.h). They lie below the actions and the dispatch.
#ifndef MAVO_EXIT_EXIT_H
#define MAVO_EXIT_EXIT_H

#include <stdint.h>

#include "messages/messages.h"

// Ends the program with exit code 0: the action did its work; or with 251
// when a value could not be stored during the run (value_not_stored).
[[noreturn]] void ExitProgram();

// Ends the program with the exit code; or with 251 when a value could not be
// stored during the run (value_not_stored), whatever the code.
[[noreturn]] void ExitWith(uint8_t code);

// Set by the environment code when a value that the run meant to store is
// missing from a block it belongs in: no room in the own block (nor memory
// for a larger one) or in an interpreter's block that was found, no
// interpreter's block found at all, or an entry too long for the entry
// buffer. Removing a variable always works and never sets it.
extern bool value_not_stored;

// The exit codes, MAVO's answer to a batch file's `if errorlevel`: 0 when
// the action did its work, and a code of its own for each kind of failure.
// They are part of the program's interface and never change. The failures
// of an action lie from 251 up, clear of the key positions (1 up) that a
// key-reading action ends with, so that `if errorlevel 251` tells MAVO's own
// failure from any answer.
//
// A run that did nothing because the machine cannot carry it: too old a
// processor, too little memory, a refused start-up shrink.
constexpr uint8_t kRefusedExitCode = 1;
// A value that did not fit into the interpreter's environment or into the
// program's own; the action did the rest of its work.
constexpr uint8_t kNotStoredExitCode = 251;
// SENDKEY found no program to run (nor an interpreter that ran it).
constexpr uint8_t kNoProgramExitCode = 252;
// BOX's frame lies off the screen (its message).
constexpr uint8_t kOutOfRangeExitCode = 253;
// CALC's complaint: an operand or operator it cannot take.
constexpr uint8_t kComplaintExitCode = 254;
// The usage screen: an action, word or option that is not known.
constexpr uint8_t kUsageExitCode = 255;

// Shows the usage screen and ends the program.
[[noreturn]] void ShowUsage();

// Shows the stored message and ends the program with its exit code: the
// usage screen 255, CALC's complaint 254, BOX's range message 253.
[[noreturn]] void ShowMessage(uint8_t message);

#endif  // MAVO_EXIT_EXIT_H
