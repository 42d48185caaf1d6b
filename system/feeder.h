// The keystroke feeder: while a child program runs, it answers the keyboard
// service's read and check requests from a key string.
#ifndef MAVO_SYSTEM_FEEDER_H
#define MAVO_SYSTEM_FEEDER_H

#include <stdint.h>

#include "platform/platform.h"

// The keyboard handler that was current when the feeder went in; 0000:0000
// until then. The feeder's interrupt entry jumps through it.
extern "C" platform::FarPointer PreviousHandler;

void InstallFeeder(const char* keys);
void RemoveFeeder();

#endif  // MAVO_SYSTEM_FEEDER_H
