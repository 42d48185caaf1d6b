// The wait of HOLD and GETKEY: a count of changes of the clock's seconds
// field, which a character waiting at standard input cuts short.
#ifndef MAVO_ACTIONS_WAIT_H
#define MAVO_ACTIONS_WAIT_H

#include <stdint.h>

// The changes still to come (0 when none was set), and the seconds field of
// the last reading.
extern uint16_t wait_changes;
extern uint8_t wait_last;

// Starts the count with the duration's value modulo 65,536; the clock is
// read only for a count that is not 0.
void StartWait(const char* duration);

// Waits until a character waits at standard input (true; it is left unread)
// or the count runs out (false). Any difference of the seconds field from
// the last reading is one change, the step from 59 to 0 as a jump. With no
// count set it returns true at once, asking neither clock nor keyboard: no
// limit to the wait for a key.
bool WaitForKey();

#endif  // MAVO_ACTIONS_WAIT_H
