#include "actions/actions.h"
#include "console/output.h"
#include "front/arguments.h"
#include "front/exit.h"
#include "platform/platform.h"
#include "text/decimal.h"

namespace {

// Waits for the duration's count of changes of the clock's seconds field
// (modulo 65,536; 0 does not wait), or until a character waits at standard
// input, which is left unread.
void WaitSecondsOrKey(const char* duration) {
  uint16_t changes = static_cast<uint16_t>(ParseDecimal(duration));
  if (changes == 0) return;
  uint8_t last = platform::GetTime().second;
  for (;;) {
    if (platform::InputStatus()) return;
    uint8_t second = platform::GetTime().second;
    // Any difference is one change, the step from 59 to 0 as a jump.
    if (second != last) {
      last = second;
      if (--changes == 0) return;
    }
  }
}

}  // namespace

void HoldAction() {
  const char* duration = Argument(1);
  PrintArguments(2, " ");
  WaitSecondsOrKey(duration);
  ExitProgram();
}
