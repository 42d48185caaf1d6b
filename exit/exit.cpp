// The ways out of the program, which every action ends with: the plain end,
// and the end after the usage screen or another stored message.
#include "exit/exit.h"

#include "platform/platform.h"

MAVO_STATE bool value_not_stored;

// The stored messages come in the order of their exit codes, from the usage
// screen's down.
static_assert(kUsageExitCode - kUsageScreen == kUsageExitCode &&
                  kUsageExitCode - kComplaintMessage == kComplaintExitCode &&
                  kUsageExitCode - kOutOfRangeMessage == kOutOfRangeExitCode,
              "each stored message's exit code is 255 less its number");

void ExitProgram() { ExitWith(0); }

__attribute__((noinline)) void ExitWith(uint8_t code) {
  if (value_not_stored) code = kNotStoredExitCode;
  platform::Terminate(code);
}

void ShowUsage() { ShowMessage(kUsageScreen); }

void ShowMessage(uint8_t message) {
  PrintStoredMessage(message);
  ExitWith(static_cast<uint8_t>(kUsageExitCode - message));
}
