// The keystroke feeder: while a child program runs, it answers the keyboard
// service's read and check requests from a key string.
#ifndef MAVO_SYSTEM_FEEDER_H
#define MAVO_SYSTEM_FEEDER_H

#include <stdint.h>

#include "platform/platform.h"

// The keys text, the position of the next token in it, and the count of
// checks a pause token has answered so far (modulo 256). The text is not
// copied: it is SENDKEY's argument, which lies in the program segment
// prefix and so stays while the child runs, after the rest of the program
// has been given back.
extern const char* KeyString;
extern uint16_t KeyPosition;
extern uint8_t PauseCounter;

// The keyboard handler that was current when the feeder went in; 0000:0000
// until then. The feeder's interrupt entry jumps through it.
extern "C" platform::FarPointer PreviousHandler;

// Puts the feeder in front of the keyboard service with the keys text, which
// must stay in place while the feeder is in; does nothing when the feeder is
// already the current handler.
void InstallFeeder(const char* keys);
// Takes the feeder out if it is still the current keyboard handler.
void RemoveFeeder();

// The handler's work, called by the platform's interrupt 16h entry for the
// read (00h, 10h) and check (01h, 11h) functions. The low word of the result
// is the key code for AX; kFeederKey is set when a key is handed out or
// reported available (the check's zero flag is then clear). kFeederPassOn
// asks the entry to hand the request to PreviousHandler instead, untouched:
// the key string holds no key any more, and the feeder has gone out.
enum : uint32_t { kFeederKey = 0x10000, kFeederPassOn = 0x20000 };
extern "C" uint32_t FeederRead();
extern "C" uint32_t FeederCheck();

#endif  // MAVO_SYSTEM_FEEDER_H
