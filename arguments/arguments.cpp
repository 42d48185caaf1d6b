#include "arguments/arguments.h"

#include "platform/platform.h"

namespace {

const char kEmptyText[1] = {0};

// Slots hold the texts' addresses; an empty slot holds the empty text's,
// as every slot does once the tail is read. One slot more than the table
// has stays empty, so that a walk over the arguments up to the first empty
// one ends there, and a shift moves its emptiness down.
MAVO_STATE const char* slots[kArgumentSlots + 1];

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == ';' || c == '\t'; }

}  // namespace

const char* Argument(int slot) { return slots[slot]; }

void ParseCommandTail() {
  for (const char*& slot : slots) slot = kEmptyText;
  char* tail = platform::CommandTailArea();
  uint8_t count = static_cast<uint8_t>(tail[0]);
  // DOS never hands over more than 126 bytes; a larger count would reach past
  // the prefix, so it is held to the area's last byte.
  if (count > 126) count = 126;
  tail[1 + count] = 0;

  char* p = tail + 1;
  int k = 0;
  for (;;) {
    char c = *p++;
    if (c == 0) return;
    if (IsSeparator(c)) continue;
    char* start;
    if (c == '"' || c == '\'') {
      start = p;
      while (*p != 0 && *p != c) ++p;
    } else {
      start = p - 1;
      while (*p != 0 && !IsSeparator(*p)) ++p;
    }
    // Arguments past the table's last slot are cut like the others but not
    // recorded.
    if (k < kArgumentSlots) slots[k++] = start;
    if (*p == 0) return;
    *p++ = 0;
  }
}

void Shift() {
  for (int k = 0; k < kArgumentSlots; ++k) slots[k] = slots[k + 1];
}

bool IsEmptyArgument(int slot) { return Argument(slot)[0] == 0; }
