// Environment blocks in DOS memory, as the own and the master environment
// share them: NUL-terminated entries "NAME=value" back to back, ended by an
// empty text. Every walk is bounded by the block's size, so a block that
// lacks its terminating NUL is never read or written past its end.
#ifndef MAVO_ENV_BLOCK_H
#define MAVO_ENV_BLOCK_H

#include <stdint.h>

enum { kEntryBufferSize = 128, kEntryCharacters = kEntryBufferSize - 1 };

// The entry text being written: the upper-cased name, "=" and the value, with
// its NUL; and its length. SetVariable fills both; WriteEntry writes
// them into a block.
extern char EntryBuffer[kEntryBufferSize];
extern uint16_t EntryLength;

// A block: its segment and its capacity in bytes.
struct EnvironmentBlock {
  uint16_t segment;
  uint16_t size;
};

// Where a walk over a block stopped: the first byte of the entry it stopped
// at, and the byte behind that entry's "=" when the name was found. Else the
// entry is where the entries end, and the position is there too, or at the
// NUL of an entry that spells the whole name without "=".
struct EntryPlace {
  uint16_t entry;
  uint16_t position;
};

// The block at the segment with the capacity its memory control block gives
// (paragraphs times 16, kept in 16 bits); a zero segment is no block.
EnvironmentBlock BlockAt(uint16_t segment);

// Looks for the entry of the name. The name is always compared with a to z
// folded; the stored bytes are folded too when fold_stored is set. An entry
// that runs out while it still agrees with the whole name ends the search,
// not found; the walk goes on to where the entries end: the terminating
// empty text, or an entry that has no NUL before the block's end (its first
// byte is then where the entries end). The place found, or where the walk
// stopped, goes into FoundPlace: three arguments come in registers.
extern EntryPlace FoundPlace;
bool FindEntry(EnvironmentBlock block, const char* name, bool fold_stored);

// Takes out the entry that FindEntry found: the entries behind it move down,
// and a NUL behind the last whole entry ends the block anew. Returns where
// the entries end then.
uint16_t RemoveEntry(EnvironmentBlock block, EntryPlace place);

// Writes the entry text of the entry buffer at the position, with its NUL
// and the terminating NUL behind it.
void WriteEntry(uint16_t segment, uint16_t position);

#endif  // MAVO_ENV_BLOCK_H
