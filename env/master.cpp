#include "env/master.h"

#include "front/exit.h"
#include "platform/platform.h"

MAVO_STATE MasterEnvironment master_environment;

namespace {

using platform::PeekByte;
using platform::PeekWord;

const uint16_t kParentField = 0x16;
const uint16_t kEnvironmentField = 0x2C;
// In the list of lists: the first control block of upper memory.
const uint16_t kUpperChainField = 0x66;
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

// The size word of a memory control block.
uint16_t BlockParagraphs(uint16_t control_block) { return PeekWord(control_block, 3); }

bool IsControlBlock(uint16_t segment) {
  uint8_t signature = PeekByte(segment, 0);
  return signature == 'M' || signature == 'Z';
}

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

// The first interpreter: the first block of the arena chain that its own
// prefix owns (DOS makes a program the owner of the block its prefix starts)
// and whose prefix names itself as its parent, other than the caller (the
// interpreter that runs the batch file). MS-DOS has it in the second block,
// FreeDOS behind a free one, or in upper memory (SHELLHIGH); FreeDOS's
// interpreter names itself even when started with /C, and a second one lies
// below a first in upper memory. 0 when the chain holds none (DOSBox keeps
// its interpreter below the chain).
uint16_t FirstInterpreterInChain(uint16_t caller) {
  platform::FarPointer lists = platform::GetListOfLists();
  uint16_t control_block = PeekWord(lists.segment, static_cast<uint16_t>(lists.offset - 2));
  // DOS 5 and later keep the first control block of upper memory at 66h.
  // While upper memory is not linked into the chain, the last block of
  // conventional memory ends right there, and the walk goes on into upper
  // memory, where SHELLHIGH puts the interpreter.
  uint16_t upper = PeekWord(lists.segment, static_cast<uint16_t>(lists.offset + kUpperChainField));
  for (;;) {
    uint16_t block = static_cast<uint16_t>(control_block + 1);
    if (PeekWord(control_block, 1) == block && Parent(block) == block && block != caller) return block;
    uint16_t next = static_cast<uint16_t>(block + BlockParagraphs(control_block));
    // Past the last block ('Z') where upper memory does not follow, or a
    // chain that is damaged or does not climb: no interpreter in it.
    if (PeekByte(control_block, 0) != 'M' && next != upper) return 0;
    if (next <= control_block) return 0;
    control_block = next;
  }
}

}  // namespace

void LocateMasterEnvironment() {
  MasterEnvironment& master = master_environment;
  master.located = 1;
  // Up the parent fields: the nearest prefix that is not a MAVO is the
  // interpreter that runs the batch file; the walk ends at the prefix that
  // names itself, the first interpreter where the chain holds none. A walk
  // that never gets there is not trusted.
  uint16_t own = platform::ProgramSegment();
  uint16_t prefix = own;
  uint16_t caller = 0;
  uint16_t top = 0;
  for (int step = 0; step < kParentSteps; ++step) {
    uint16_t parent = Parent(prefix);
    if (parent == prefix) {
      top = prefix;
      break;
    }
    if (!IsPrefix(parent)) break;
    if (caller == 0 && !IsMavo(parent, own)) caller = parent;
    prefix = parent;
  }
  if (top == 0) caller = 0;
  uint16_t first = FirstInterpreterInChain(caller);
  if (first == 0) first = top;
  // One process owns one environment block: the same prefix twice would
  // write the block twice.
  if (first == caller) first = 0;
  master.blocks[0] = EnvironmentOf(caller);
  master.blocks[1] = EnvironmentOf(first);
}

void SetMasterVariable(const char* name, const char* value) {
  MasterEnvironment& master = master_environment;
  if (!master.located) LocateMasterEnvironment();
  for (const EnvironmentBlock& block : master.blocks) {
    EntryPlace place;
    // Where the entries end: behind the rest, or where the walk stopped.
    uint16_t end = FindEntry(block, name, false, &place) ? RemoveEntry(block, place) : place.entry;
    if (*value == 0) continue;
    if (end + EntryLength + 2u <= block.size) WriteEntry(block.segment, end);
    // A value is stored when the block of the interpreter that runs the
    // batch file took it, and the first interpreter's block when there is
    // one: with no room there, or no block of the caller's found, the
    // batch file cannot read it.
    else if (block.size != 0 || &block == master.blocks) value_not_stored = true;
  }
}
