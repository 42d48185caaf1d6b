// The keystroke feeder: while a child program runs, it answers the keyboard
// service's read and check requests from a key string, and stands in front
// of DOS for the questions "is a key waiting?" and the flush, so that DOS
// answers them from the key string too (the platform's interrupt 21h entry).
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

// Puts the feeder in front of the keyboard service and of DOS with the keys
// text, which must stay in place while the feeder is in; does nothing when
// the feeder is already the current keyboard handler.
void InstallFeeder(const char* keys);
// Takes each of the feeder's hooks out that is still the current handler of
// its vector. True when a hook stays behind another handler, which may pass
// requests on into it: the memory must then stay.
bool RemoveFeeder();

// The key code of the key notation's token that begins at the text (not at
// its closing NUL), and in *next the place just after it. A character is
// its own code; a backslash takes the backslash after it, or the run of
// digits after it (possibly none, giving 0000h) as a decimal code, modulo
// 65,536; the byte that ends the run is not taken, so the NUL is never
// passed. The feeder reads its keys with it, and GETKEY its list.
uint16_t KeyToken(const char* text, const char** next);

// The handler's work, FeederAnswer, and the way back,
// PreviousHandler, are declared with the platform, which calls and reads them.

#endif  // MAVO_SYSTEM_FEEDER_H
