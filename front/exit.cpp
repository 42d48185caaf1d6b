// The ways out of the program, which every action ends with: the plain end,
// and the end after the usage screen or another stored message.
#include "front/exit.h"

#include "platform/platform.h"

void ExitProgram() { ExitWith(0); }

void ExitWith(uint8_t code) { platform::Terminate(code); }

void ShowUsage() { ShowMessage(kUsageScreen); }

void ShowMessage(uint8_t message) {
  PrintStoredMessage(message);
  ExitProgram();
}
