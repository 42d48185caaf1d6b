// The program's file search over DOS find-first / find-next.
#ifndef MAVO_SYSTEM_SEARCH_H
#define MAVO_SYSTEM_SEARCH_H

#include <stdint.h>

// The program's own disk transfer area; every search makes it current.
extern uint8_t transfer_area[128];

#endif  // MAVO_SYSTEM_SEARCH_H
