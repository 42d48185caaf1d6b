#include "env/block.h"

#include "platform/platform.h"
#include "platform/structures.h"
#include "text/text.h"

using platform::PeekByte;
using platform::PokeByte;

MAVO_STATE char EntryBuffer[kEntryBufferSize];
MAVO_STATE uint16_t EntryLength;

EnvironmentBlock BlockAt(uint16_t segment) {
  uint16_t size = 0;
  if (segment != 0) size = static_cast<uint16_t>(dos::BlockParagraphs(dos::ControlBlockOf(segment)) << 4);
  return EnvironmentBlock{segment, size};
}


MAVO_STATE EntryPlace FoundPlace;

bool FindEntry(EnvironmentBlock block, const char* name, bool fold_stored) {
  EntryPlace* place = &FoundPlace;
  uint16_t p = 0;
  for (;;) {
    place->entry = p;
    // Once an entry spelled the whole name without "=", the name is out of
    // the search (null) and its NUL stays the position.
    if (name) place->position = p;
    if (p >= block.size || PeekByte(block.segment, p) == 0) return false;
    if (name) {
      const char* n = name;
      while (p < block.size) {
        char stored = static_cast<char>(PeekByte(block.segment, p));
        if ((fold_stored ? FoldCase(stored) : stored) != FoldCase(*n)) break;
        if (stored == 0) {
          // The entry ended together with the name: no "=" came.
          place->position = p;
          name = nullptr;
          break;
        }
        ++p;
        ++n;
      }
      if (p < block.size && *n == 0 && PeekByte(block.segment, p) == '=') {
        place->position = static_cast<uint16_t>(p + 1);
        return true;
      }
    }
    while (p < block.size && PeekByte(block.segment, p) != 0) ++p;
    // An entry without its NUL ends the block where it begins.
    if (p >= block.size) return false;
    ++p;
  }
}

uint16_t RemoveEntry(EnvironmentBlock block, EntryPlace place) {
  uint16_t from = place.position;
  while (from < block.size && PeekByte(block.segment, from) != 0) ++from;
  uint16_t to = place.entry;
  uint16_t end = to;  // behind the last whole entry moved
  while (++from < block.size) {
    uint8_t c = PeekByte(block.segment, from);
    if (c == 0 && to == end) break;  // the terminating empty text
    PokeByte(block.segment, to++, c);
    if (c == 0) end = to;
  }
  PokeByte(block.segment, end, 0);
  return end;
}

void WriteEntry(uint16_t segment, uint16_t position) {
  for (uint16_t i = 0; i < EntryLength; ++i) PokeByte(segment, position++, static_cast<uint8_t>(EntryBuffer[i]));
  PokeByte(segment, position, 0);
  PokeByte(segment, static_cast<uint16_t>(position + 1), 0);
}
