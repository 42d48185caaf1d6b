// Environment blocks in DOS memory, as the own and the master environment
// share them: NUL-terminated entries "NAME=value" back to back, ended by an
// empty text. Every walk is bounded by the block's size, so a block that
// lacks its terminating NUL is never read or written past its end.
//
// The variables a run sets wait in a queue, in the order they were set, and
// go into each block in one walk over it (TakeEntries, PlanAppends,
// WriteAppends), with the outcome of setting them one after the other: each
// removes the first entry of its name that is left, an entry that spells the
// name without "=" hiding the entries behind it from that name, and then
// appends its entry behind all others when its value is not empty and the
// block has room for it at that moment.
#ifndef MAVO_ENV_BLOCK_H
#define MAVO_ENV_BLOCK_H

#include <stdint.h>

enum { kEntryBufferSize = 128, kEntryCharacters = kEntryBufferSize - 1 };

// A block: its segment and its capacity in bytes.
struct EnvironmentBlock {
  uint16_t segment;
  uint16_t size;
};

// The block at the segment with the capacity its memory control block gives
// (paragraphs times 16, kept in 16 bits); a zero segment is no block.
EnvironmentBlock BlockAt(uint16_t segment);

// The queue: records laid end to end in kQueueSize bytes, each its own
// length in bytes (kSize), the name's length (kNameLength), what is done with
// the variable (kKind: kRemove, kSet: the variable gets an entry, kLookUp:
// the entry is only looked for), what the walk over the block in hand
// decided for it (kState, kTaken), and the entry text "NAME=value" with the
// name in capitals, and a NUL (kText); a record of length 0 ends the queue.
// The walk's decisions are 0 outside UpdateBlock. QueueVariable
// (env/variable.h) applies the queue itself when a record might not fit. No
// name comes into a queue again after a variable of that name that gets an
// entry (the walk takes out stored entries only, not the ones it appends);
// the host build stops at once where it would.
enum { kQueueSize = 512 };
enum : uint8_t { kSize, kNameLength, kKind, kState, kTaken, kText = kTaken + 2 };
enum : uint8_t { kRemove, kSet, kLookUp };
struct VariableQueue {
  uint16_t used;
  uint16_t appended;  // the bytes of the entries to append, their NULs included
};
extern VariableQueue variable_queue;
// The records; scratch memory, which each record's writer ends with a
// record of length 0.
extern char queue_text[kQueueSize];

// Where UpdateBlock found the entry of a variable looked up (queued alone):
// the byte behind its "=", else a NUL: that of an entry spelling the name
// without "=", where the entries end, or, in a block they fill, the last
// entry's.
extern uint16_t looked_up;
// Whether it found that entry.
extern bool found_entry;

// Writes the queued variables into the block in one walk. The own block
// (own set) folds the stored names, as FindVariable reads them, and is
// resized to exactly what its entries need when it gets any; when it cannot
// grow where it is, the entries move to a new block, and when no memory is
// to be had either it keeps the entries that fit. Else the block keeps its
// size, and the terminating NUL gets a count of 0 behind it where that fits.
// An entry that does not fit sets value_not_stored: in an interpreter's
// block, or in the own block that got no memory for them all.
void UpdateBlock(EnvironmentBlock block, bool own);

#endif  // MAVO_ENV_BLOCK_H
