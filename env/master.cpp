#include "env/master.h"

#include "exit/exit.h"
#include "platform/platform.h"

MAVO_STATE MasterEnvironment master_environment;

namespace {

using platform::PeekByte;
using platform::PeekWord;

const uint16_t kParentField = 0x16;
const uint16_t kEnvironmentField = 0x2C;
// The segment half of the pointer to the previous prefix: the prefix that
// was current when DOS created this one, that is, the program that started
// it (DOS 3.3 and later).
const uint16_t kPreviousField = 0x3A;
// DOS loads a .COM image at offset 100h of its prefix's segment. The first
// bytes there tell a running MAVO from other programs: the jump to the entry
// code and the start of the resident part, which a MAVO that SENDKEY has
// shrunk keeps while its child runs.
const uint16_t kImage = 0x100;
const uint16_t kImageEnd = kImage + 16;
// Prefixes followed through their parent fields before the search gives up.
const int kParentSteps = 16;

// A program segment prefix begins with INT 20h (CD 20).
bool IsPrefix(uint16_t segment) { return PeekWord(segment, 0) == 0x20CD; }

uint16_t Parent(uint16_t prefix) { return PeekWord(prefix, kParentField); }

bool IsControlBlock(uint16_t segment) {
  uint8_t signature = PeekByte(segment, 0);
  return signature == 'M' || signature == 'Z';
}

// A program's prefix that starts the memory block it owns, as DOS makes
// it for every program it loads: not the kernel's own prefix, nor a
// pointer to nowhere (FFFFh).
bool IsLoadedPrefix(uint16_t prefix) {
  uint16_t control_block = static_cast<uint16_t>(prefix - 1);
  return IsPrefix(prefix) && IsControlBlock(control_block) && PeekWord(control_block, 1) == prefix;
}

// The size word of a memory control block.
uint16_t BlockParagraphs(uint16_t control_block) { return PeekWord(control_block, 3); }

// Another copy of this program (own is this program's prefix), such as the
// outer MAVO of a SENDKEY run.
bool IsMavo(uint16_t prefix, uint16_t own) {
  for (uint16_t at = kImage; at < kImageEnd; at = static_cast<uint16_t>(at + 2))
    if (PeekWord(prefix, at) != PeekWord(own, at)) return false;
  return true;
}

// The environment block of the process at the prefix: the segment at offset
// 2Ch, or when that word is 0 the block right behind the prefix's own (some
// DOS versions leave it so for the first interpreter). Only a block that has
// a memory control block in front naming that process as its owner counts;
// anything else is no block.
EnvironmentBlock EnvironmentOf(uint16_t prefix) {
  uint16_t environment = PeekWord(prefix, kEnvironmentField);
  if (environment == 0) {
    uint16_t control_block = static_cast<uint16_t>(prefix - 1);
    environment = static_cast<uint16_t>(control_block + BlockParagraphs(control_block) + 2);
  }
  uint16_t control_block = static_cast<uint16_t>(environment - 1);
  if (prefix == 0 || !IsControlBlock(control_block) || PeekWord(control_block, 1) != prefix) environment = 0;
  return BlockAt(environment);
}

}  // namespace

void LocateMasterEnvironment() {
  MasterEnvironment& master = master_environment;
  master.located = 1;
  // Up the parent fields: the nearest prefix that is not a MAVO is the
  // interpreter that runs the batch file. An interpreter that names itself
  // as its parent (FreeCOM and 4DOS do so under /C as well) was started by
  // the program its previous-prefix pointer names, when that is a loaded
  // program; else it is the first interpreter, the one DOS started, where
  // the walk ends. A walk that never gets there is not trusted.
  uint16_t own = platform::ProgramSegment();
  uint16_t prefix = own;
  uint16_t caller = 0;
  uint16_t top = 0;
  for (int step = 0; step < kParentSteps; ++step) {
    uint16_t parent = Parent(prefix);
    if (parent == prefix) {
      parent = PeekWord(prefix, kPreviousField);
      if (!IsLoadedPrefix(parent)) {
        top = prefix;
        break;
      }
    }
    if (!IsPrefix(parent)) break;
    if (caller == 0 && !IsMavo(parent, own)) caller = parent;
    prefix = parent;
  }
  if (top == 0) caller = 0;
  // One process owns one environment block: the same prefix twice would
  // write the block twice.
  if (top == caller) top = 0;
  master.blocks[0] = EnvironmentOf(caller);
  master.blocks[1] = EnvironmentOf(top);
}

void SetMasterVariable(const char* name, const char* value) {
  MasterEnvironment& master = master_environment;
  if (!master.located) LocateMasterEnvironment();
  for (const EnvironmentBlock& block : master.blocks) {
    EntryPlace place;
    bool found = FindEntry(block, name, false, &place);
    // Where the entries end: behind the rest, or where the walk stopped.
    uint16_t end = found ? RemoveEntry(block, place) : place.entry;
    if (*value != 0 && end + EntryLength + 2u <= block.size) {
      WriteEntry(block.segment, end);
      end = static_cast<uint16_t>(end + EntryLength + 1);
    } else {
      // A value is stored when the block of the interpreter that runs the
      // batch file took it, and the first interpreter's block when there is
      // one: with no room there, or no block of the caller's found, the
      // batch file cannot read it.
      if (*value != 0 && (block.size != 0 || &block == master.blocks)) value_not_stored = true;
      if (!found) continue;
    }
    // Behind the terminating NUL DOS 3 and later keep a word, the count of
    // the texts that follow it, and FreeCOM reads it back (after LH it
    // does not put its own 0 there again): the new end gets a count of 0,
    // where it fits (the interpreter's block needs no program name).
    if (end + 3u <= block.size) platform::PokeWord(block.segment, static_cast<uint16_t>(end + 1), 0);
  }
}
