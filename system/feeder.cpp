#include "system/feeder.h"

// The feeder lives in the resident part: it answers the child's requests,
// and it is put in and taken out while only the resident part is left.
MAVO_RESIDENT_STATE const char* KeyString;
MAVO_RESIDENT_STATE uint16_t KeyPosition;
MAVO_RESIDENT_STATE uint8_t PauseCounter;

extern "C" {
MAVO_RESIDENT_STATE platform::FarPointer PreviousHandler;
MAVO_RESIDENT_STATE platform::FarPointer PreviousDosHandler;
MAVO_RESIDENT_STATE uint8_t HooksIn;
}

namespace {

const uint8_t kKeyboardInterrupt = 0x16;
const uint8_t kDosInterrupt = 0x21;
// The value of a backslash-number token that stands for a pause, not a key.
const uint16_t kPause = 300;

}  // namespace

// Kept a call: inlined, it makes MAVO.COM 88 bytes larger, and what stays in
// memory while a child runs 5 paragraphs larger.
__attribute__((noinline)) MAVO_RESIDENT uint16_t KeyToken(const char* text, const char** next) {
  const char* p = text;
  uint16_t code = static_cast<uint8_t>(*p++);
  if (code == '\\') {
    if (*p == '\\') {
      ++p;
    } else {
      code = 0;
      // A byte below '0' gives a digit above 9 too, in 8 bits.
      for (uint8_t digit; (digit = static_cast<uint8_t>(*p - '0')) <= 9; ++p)
        code = static_cast<uint16_t>(code * 10 + digit);
    }
  }
  *next = p;
  return code;
}

MAVO_RESIDENT void InstallFeeder(const char* keys) {
  platform::FarPointer current = platform::GetInterruptVector(kKeyboardInterrupt);
  if (platform::SameFarPointer(current, platform::FeederEntryAddress())) return;
  // The string and the ways back are in place before the vectors change.
  PreviousHandler = current;
  PreviousDosHandler = platform::GetInterruptVector(kDosInterrupt);
  KeyString = keys;
  KeyPosition = 0;
  PauseCounter = 0;
  HooksIn = kKeyboardHookIn | kDosHookIn;
  // However DOS ends the program from here on (a Ctrl-C it acts on during
  // one of the program's own calls, a critical error answered Abort), the
  // Ctrl-C and critical-error entries take the hooks out first. They go in
  // before the hooks; DOS puts them back from the prefix when the program
  // ends.
  platform::PutFeederIn();
}

MAVO_RESIDENT bool RemoveFeeder() {
  platform::TakeFeederOut();
  return HooksIn != 0;
}

// A read (function bit 0 clear) never waits: it steps over pauses and takes
// the key; when that was the last, the feeder goes out and the previous
// handler answers from the next request on. A check (bit 0 set) leaves the
// key in place; a pause answers "no key" to 256 checks, and the 256th also
// passes it. With no key left, the feeder goes out and the previous handler
// answers this request too. The entry takes the feeder out (kFeederOut):
// this runs inside the keyboard service, where DOS may not be called.
MAVO_RESIDENT uint32_t FeederAnswer(uint8_t function) {
  bool check = function & 1;
  for (;;) {
    if (KeyString[KeyPosition] == 0) return kFeederPassOn | kFeederOut;
    const char* next;
    uint16_t code = KeyToken(KeyString + KeyPosition, &next);
    uint16_t after = static_cast<uint16_t>(next - KeyString);
    if (code != kPause) {
      uint32_t answer = kFeederKey | code;
      if (!check) {
        KeyPosition = after;
        if (*next == 0) answer |= kFeederOut;
      }
      return answer;
    }
    if (check) {
      if (--PauseCounter == 0) KeyPosition = after;
      return 0;
    }
    PauseCounter = 0;
    KeyPosition = after;
  }
}
