// The argument table: the command tail cut into up to 20 arguments, once, at
// start-up. Every action reads its options from here.
#ifndef MAVO_ARGUMENTS_ARGUMENTS_H
#define MAVO_ARGUMENTS_ARGUMENTS_H

#include <stdint.h>

enum { kArgumentSlots = 20 };

// The text of a slot (0 to kArgumentSlots, the last always empty): an
// argument inside the tail area, or the empty text. ParseCommandTail fills
// every slot; before it, none holds a text.
const char* Argument(int slot);

void ParseCommandTail();
void Shift();
bool IsEmptyArgument(int slot);

#endif  // MAVO_ARGUMENTS_ARGUMENTS_H
