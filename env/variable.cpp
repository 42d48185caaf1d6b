#include "env/variable.h"

#include "env/block.h"
#include "env/master.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "text/text.h"

MAVO_STATE uint16_t own_environment_segment;

namespace {

// Adds the text to the entry buffer from position n on; returns the new
// position, or one past the buffer's last character when the text did not
// fit (nothing is written past the buffer then).
uint16_t AddToEntry(uint16_t n, const char* text, bool fold) {
  for (; *text != 0; ++text) {
    if (n >= kEntryCharacters) return kEntryBufferSize;
    EntryBuffer[n++] = fold ? FoldCase(*text) : *text;
  }
  return n;
}

EnvironmentBlock OwnEnvironment() { return BlockAt(own_environment_segment); }

// Appends the entry buffer's text to the own environment, whose entries end
// at the position given. The block is
// resized to exactly what the entries need; when it cannot grow where it is,
// the entries move to a new block. When no memory is to be had either, the
// block stays as it is, without the entry, and the value counts as not
// stored.
void AppendToOwnEnvironment(uint16_t end) {
  EnvironmentBlock block = OwnEnvironment();
  uint16_t paragraphs = static_cast<uint16_t>((end + EntryLength + 17u) >> 4);
  // A block of that size already is what the entries need: no call then.
  if (paragraphs != block.size >> 4 && !platform::ResizeMemory(block.segment, paragraphs)) {
    uint16_t moved;
    if (!platform::AllocateMemory(paragraphs, &moved)) {
      value_not_stored = true;
      return;
    }
    for (uint16_t i = 0; i < end; ++i) platform::PokeByte(moved, i, platform::PeekByte(block.segment, i));
    platform::FreeMemory(block.segment);
    own_environment_segment = block.segment = moved;
  }
  WriteEntry(block.segment, end);
}

// The lookup in the own environment, both sides folded. A block whose last
// entry lacks its NUL is mended on the way: that entry is dropped, so that
// the block is well formed and a name not found reads as the empty text.
bool FindOwn(const char* name, EntryPlace* place) {
  EnvironmentBlock block = OwnEnvironment();
  bool found = FindEntry(block, name, true);
  *place = FoundPlace;
  if (!found) {
    if (place->position < block.size) {
      if (platform::PeekByte(block.segment, place->position) != 0) platform::PokeByte(block.segment, place->position, 0);
    } else if (block.size != 0) {
      // Entries fill the block to its last byte: that byte is the last
      // entry's NUL.
      place->position = static_cast<uint16_t>(block.size - 1);
    }
  }
  return found;
}

}  // namespace

bool FindVariable(const char* name, uint16_t* position) {
  EntryPlace place;
  bool found = FindOwn(name, &place);
  *position = place.position;
  return found;
}

void SetVariable(const char* name, const char* value) {
  uint16_t n = AddToEntry(0, name, true);
  // The entry's length is taken up to a CR, so a name with a CR in it would
  // give an entry without its "=": such a name stores nothing.
  bool name_cut = TextLength(name) != n;
  n = AddToEntry(n, "=", false);
  n = AddToEntry(n, value, false);
  // An entry too long for the buffer is not stored in part: the variable is
  // removed as for an empty value, and the value counts as not stored.
  if (n > kEntryCharacters || name_cut) {
    n = kEntryCharacters;
    value = "";
    value_not_stored = true;
  }
  EntryBuffer[n] = 0;
  EntryLength = TextLength(EntryBuffer);
  if (TextLength(value) == 0) value = "";

  EntryPlace place;
  uint16_t end = FindOwn(name, &place) ? RemoveEntry(OwnEnvironment(), place) : place.entry;
  if (*value != 0) AppendToOwnEnvironment(end);
  SetMasterVariable(name, value);
}
