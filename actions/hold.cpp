#include "actions/actions.h"
#include "actions/wait.h"
#include "console/output.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "text/decimal.h"

MAVO_STATE uint16_t wait_changes;
MAVO_STATE uint8_t wait_last;

void StartWait(const char* duration) {
  wait_changes = static_cast<uint16_t>(ParseDecimal(duration));
  if (wait_changes != 0) wait_last = platform::GetTime().second;
}

bool WaitForKey() {
  if (wait_changes == 0) return true;
  for (;;) {
    if (platform::InputStatus()) return true;
    uint8_t second = platform::GetTime().second;
    if (second != wait_last) {
      wait_last = second;
      if (--wait_changes == 0) return false;
    }
  }
}

// hold {duration} {message}: prints the message words, each with one blank
// behind it, then waits the duration's count of seconds or until a key
// waits, which stays for whatever reads the keyboard next.
void HoldAction() {
  const char* duration = Argument(1);
  PrintArguments(2, " ");
  StartWait(duration);
  WaitForKey();
  ExitProgram();
}
