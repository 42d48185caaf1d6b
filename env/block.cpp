#include "env/block.h"

#include "exit/exit.h"
#include "platform/platform.h"
#include "platform/structures.h"
#include "text/text.h"

using platform::PeekByte;
using platform::PokeByte;

MAVO_STATE VariableQueue variable_queue;
MAVO_SCRATCH char queue_text[kQueueSize];
MAVO_STATE uint16_t own_environment_segment;
MAVO_STATE uint16_t looked_up;
MAVO_STATE bool found_entry;

namespace {

// What the walk over one block decided for a queued variable (kState): it
// takes out a stored entry of its name (kTaken gives that entry's bytes with
// its NUL; 0 for an entry cut off by the block's end, which is where the
// entries end anyway), or an entry spelling its name without "=" came first
// and hides the rest from it.
enum : uint8_t { kTook = 1, kHidden = 2 };

// The block being updated and where its walk stands, kept in globals: the
// 16-bit code reaches them in fewer bytes than a frame.
struct Update {
  uint16_t segment;
  uint16_t size;
  uint16_t kept;   // where the entries kept end
  uint16_t taken;  // the bytes of the entries taken out
  uint16_t free;   // what the block leaves free for the entry appended next
  bool own;
  bool report;
  bool changed;
  char first;  // the first byte of the entry in hand, folded in the own block
};
MAVO_STATE Update update;

// A record's kTaken word, which may lie at an odd address.
uint16_t Taken(const char* record) {
  uint16_t taken;
  __builtin_memcpy(&taken, record + kTaken, sizeof taken);
  return taken;
}
void SetTaken(char* record, uint16_t taken) { __builtin_memcpy(record + kTaken, &taken, sizeof taken); }

// The records in queue order.
#define MAVO_EACH_RECORD(record) \
  for (char* record = queue_text; record[kSize] != 0; record += static_cast<uint8_t>(record[kSize]))

// Compares the entry at start with the variable's name as FindVariable
// does: returns the position in the block of the byte behind the name when
// the entry begins with it, else 0xFFFF (also when the block ends first).
uint16_t NameEnd(uint16_t start, const char* record) {
  const Update& u = update;
  const char* name = record + kText;
  for (uint8_t length = static_cast<uint8_t>(record[kNameLength]);; --length, ++start) {
    if (start >= u.size) return 0xFFFF;
    if (length == 0) return start;
    char stored = static_cast<char>(PeekByte(u.segment, start));
    // In the own block a to z count as A to Z (FoldCase, here in line: it
    // runs for every byte compared).
    if (u.own && stored >= 'a' && stored <= 'z') stored = static_cast<char>(stored - 0x20);
    if (stored != *name++) return 0xFFFF;
  }
}

// One walk: each entry goes to the first variable still looking that it
// belongs to, as it would set one by one; an entry spelling a name without
// "=" hides the rest from that name. The entries kept move down over those
// taken out. An entry cut off by the block's end ends the entries where it
// begins; when a variable takes it out, or any other change, the block
// ends there anew.
void Walk() {
  Update& u = update;
  u.changed = u.own;
  looked_up = 0xFFFF;
  found_entry = false;
  uint16_t p = 0;
  u.kept = 0;
  u.taken = 0;
  for (;;) {
    // Not found: the entries' end, or within a block that they fill, the
    // last entry's NUL.
    if (p >= u.size) {
      if (p != 0) --p;
      break;
    }
    uint16_t start = p;
    char& first = u.first;
    first = static_cast<char>(PeekByte(u.segment, p));
    if (first == 0) break;
    if (u.own) first = FoldCase(first);
    p = platform::FindNul(u.segment, p, u.size);
    char* taker = nullptr;
    MAVO_EACH_RECORD(record) {
      // The first byte at once: most entries differ there. An empty name
      // has the entry's "=" there, as the stored entry must.
      if (record[kState] != 0 || record[kText] != first) continue;
      uint16_t end = NameEnd(start, record);
      if (end == 0xFFFF) continue;
      char behind = static_cast<char>(PeekByte(u.segment, end));
      if (behind == 0) {
        record[kState] = kHidden;
        looked_up = end;
      } else if (behind == '=') {
        taker = record;
        record[kState] = kTook;
        if (record[kKind] == kLookUp) {
          // Found, and kept: the value begins behind the "=". A lookup
          // comes alone, so the walk ends here, and nothing is written.
          looked_up = static_cast<uint16_t>(end + 1);
          found_entry = true;
          return;
        }
        u.changed = true;
        // An entry with "=" behind a name spells no name whole: it hides
        // nothing from the variables behind (a name of its own holding
        // that "=" aside, which no call queues with others).
        break;
      }
    }
    if (p >= u.size) {
      p = start;
      break;
    }
    ++p;
    uint16_t length = static_cast<uint16_t>(p - start);
    if (taker) {
      SetTaken(taker, length);
      u.taken = static_cast<uint16_t>(u.taken + length);
    } else {
      if (u.kept != start) platform::CopyBytes(u.segment, start, u.segment, u.kept, length);
      u.kept = static_cast<uint16_t>(u.kept + length);
    }
  }
  if (looked_up == 0xFFFF) looked_up = p;
}

}  // namespace

EnvironmentBlock BlockAt(uint16_t segment) {
  uint16_t size = 0;
  if (segment != 0) size = static_cast<uint16_t>(dos::BlockParagraphs(dos::ControlBlockOf(segment)) << 4);
  return EnvironmentBlock{segment, size};
}

void UpdateBlock(EnvironmentBlock block, bool own) {
  Update& u = update;
  u.segment = block.segment;
  u.size = block.size;
  u.own = own;
  u.report = !own;
  Walk();
  if (found_entry) return;
  // The own block first grows to what its entries then need; then every
  // entry fits.
  uint16_t room = u.size;
  uint16_t appended = variable_queue.appended;
  if (u.own && appended != 0) {
    uint16_t paragraphs = static_cast<uint16_t>((u.kept + appended + 16u) >> 4);
    // A block of that size already is what the entries need: no call then.
    room = 0xFFF0;
    if (paragraphs != u.size >> 4 && !platform::ResizeMemory(u.segment, paragraphs)) {
      uint16_t moved;
      if (platform::AllocateMemory(paragraphs, &moved)) {
        platform::CopyBytes(u.segment, 0, moved, 0, u.kept);
        platform::FreeMemory(u.segment);
        own_environment_segment = u.segment = moved;
      } else {
        room = u.size;
        u.report = true;
      }
    }
  }
  // The entries appended in turn, each where the entries end at its moment,
  // when the block keeps it, its NUL and the terminating NUL. What the block
  // leaves free for it: its room past the entries kept, those appended so
  // far and those that the variables behind it take out (a count: all of
  // them lie within the room).
  uint16_t to = u.kept;
  uint16_t& free = u.free;
  free = static_cast<uint16_t>(room - to - u.taken);
  MAVO_EACH_RECORD(record) {
    // Each record leaves with its walk's decisions undone, for the next
    // block.
    free = static_cast<uint16_t>(free + Taken(record));
    SetTaken(record, 0);
    record[kState] = 0;
    if (record[kKind] != kSet) continue;
    const char* text = record + kText;
    // The entry and its NUL fill the record behind its header.
    uint16_t length = static_cast<uint16_t>(static_cast<uint8_t>(record[kSize]) - kText);
    if (length < free) {
      platform::PutBytes(u.segment, to, text, length);
      to = static_cast<uint16_t>(to + length);
      free = static_cast<uint16_t>(free - length);
      u.changed = true;
    } else if (u.report) {
      value_not_stored = true;
    }
  }
  // A block whose entries fill it to its last byte and that gets none needs
  // no terminating NUL.
  if (!u.changed || (to == u.kept && to >= u.size)) return;
  PokeByte(u.segment, to, 0);
  // Behind the terminating NUL DOS 3 and later keep a word, the count of
  // the texts that follow it, and FreeCOM reads it back (after LH it does
  // not put its own 0 there again): the new end gets a count of 0, where it
  // fits (the interpreter's block needs no program name).
  // (The terminating NUL lies inside the block: size - to is a count.)
  if (!u.own && static_cast<uint16_t>(u.size - to) >= dos::kTrailerPath) dos::ClearTrailer(u.segment, to);
}
