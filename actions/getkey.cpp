#include "actions/actions.h"
#include "actions/wait.h"
#include "console/output.h"
#include "env/variable.h"
#include "messages/words.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "system/feeder.h"
#include "text/decimal.h"
#include "text/text.h"

namespace {

// No key: the time ran out or the redirected input ended; no key code of
// 16 bits, a default's included, is this.
constexpr uint32_t kNoKey = 0x10000;

// The code in the list of the key that PlaceOf found, or the key itself for
// an empty list.
MAVO_STATE uint16_t found_key;
// The variable's text: one character, or a backslash and up to five
// digits; empty (as the program starts) after a time-out without default.
MAVO_STATE char key_text[8];

// The place being read in the key list and the keys counted there, the
// byte read from a redirected input, the key list and the default: kept
// here rather than on the stack, since the program addresses its data
// directly, with shorter instructions than a stack frame needs.
MAVO_STATE const char* cursor;
MAVO_STATE uint8_t counted;
MAVO_STATE uint8_t input_byte;
MAVO_STATE const char* list;
MAVO_STATE const char* given;

// The key a code of the key notation stands for, for the comparison: its
// character where it has one (\283, Escape's full code, is the key of
// character 27), a letter in capitals; else the whole code, the scan code
// times 256 (\15104 is F1).
uint16_t Folded(uint16_t key) {
  uint8_t c = static_cast<uint8_t>(key);
  return c != 0 ? static_cast<uint8_t>(FoldCase(static_cast<char>(c))) : key;
}

// The place (1 up) of the key in the list, letter case aside, with the
// list's own code for it in found_key; 0 when the list does not hold it. An
// empty list holds every key, at 1. The first of two equal entries counts.
uint8_t PlaceOf(uint16_t key) {
  found_key = key;
  if (*list == 0) return 1;
  uint16_t wanted = Folded(key);
  counted = 0;
  cursor = list;
  while (*cursor != 0) {
    ++counted;
    found_key = KeyToken(cursor, &cursor);
    if (Folded(found_key) == wanted) return counted;
  }
  return 0;
}

// The next key: from the console, a character or, for a key without one,
// the scan code times 256, after the time limit's wait when one is set;
// from a redirected standard input, its next byte. kNoKey when the time
// runs out or the input ends.
uint32_t NextKey() {
  if ((platform::HandleInformation(0) & 0x81) != 0x81) {
    return platform::ReadHandle(0, &input_byte, 1) != 0 ? input_byte : kNoKey;
  }
  if (!WaitForKey()) return kNoKey;
  uint16_t c = platform::CharacterInput();
  return c != 0 ? c : static_cast<uint16_t>(platform::CharacterInput() << 8);
}

}  // namespace

// getkey {variable} {keys} {seconds} {default} {message}: prints the prompt
// words, each with one blank behind it, and reads keys until one of the list
// comes, beeping at each other key; stores it in the variable (KEY when none
// is named) and ends with its place in the list. When the seconds run out,
// the default counts as if typed, or the variable is removed and the exit
// code is 0. A default that is not one key of the list shows the usage
// screen.
void GetKeyAction() {
  list = Argument(2);
  given = Argument(4);
  uint32_t fallback = kNoKey;
  if (*given != 0) {
    fallback = KeyToken(given, &given);
    if (PlaceOf(fallback) == 0) ShowUsage();
  }
  PrintArguments(5, " ");
  StartWait(Argument(3));
  uint8_t place = 0;
  for (;;) {
    uint32_t key = NextKey();
    if (key == kNoKey && (key = fallback) == kNoKey) break;
    place = PlaceOf(static_cast<uint16_t>(key));
    if (place != 0) break;
    ConsoleOutput('\a');
  }
  // A printable character as it stands, any other key as its code in the
  // key notation, as the list gives it ("\27", "\283", "\15104") or as it
  // was typed; nothing after a time-out without default.
  if (place != 0) {
    if (found_key >= ' ' && found_key < 0x100) {
      key_text[0] = static_cast<char>(found_key);
    } else {
      key_text[0] = '\\';
      FormatDecimal(found_key, key_text + 1);
    }
  }
  const char* name = Argument(1);
  if (*name == 0) name = kKeyVariable;
  SetVariable(name, key_text);
  ExitWith(place);
}
