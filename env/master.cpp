#include "env/master.h"

#include "env/block.h"
#include "platform/platform.h"

MAVO_STATE MasterEnvironment master_environment;

namespace {

using platform::PeekWord;

const uint16_t kParentField = 0x16;
const uint16_t kEnvironmentField = 0x2C;
// Prefixes followed through their parent fields before the search gives up.
const int kParentSteps = 16;

// A program segment prefix begins with INT 20h (CD 20).
bool IsPrefix(uint16_t segment) { return PeekWord(segment, 0) == 0x20CD; }

// The size word of a memory control block.
uint16_t BlockParagraphs(uint16_t control_block) { return PeekWord(control_block, 3); }

// The command interpreter's prefix: the second memory block when it is a
// prefix; otherwise (DOSBox keeps the interpreter below the first control
// block) the first prefix up the parent chain from this program's own that
// names itself as its parent. 0 when neither is found.
uint16_t InterpreterPrefix(uint16_t first_control_block) {
  uint16_t second = static_cast<uint16_t>(first_control_block + BlockParagraphs(first_control_block) + 2);
  if (IsPrefix(second)) return second;
  uint16_t prefix = platform::ProgramSegment();
  for (int step = 0; step < kParentSteps && IsPrefix(prefix); ++step) {
    uint16_t parent = PeekWord(prefix, kParentField);
    if (parent == prefix) return prefix;
    prefix = parent;
  }
  return 0;
}

}  // namespace

void LocateMasterEnvironment() {
  MasterEnvironment& master = master_environment;
  platform::FarPointer lists = platform::GetListOfLists();
  master.first_control_block = PeekWord(lists.segment, static_cast<uint16_t>(lists.offset - 2));
  master.located = 1;
  uint16_t interpreter = InterpreterPrefix(master.first_control_block);
  if (interpreter == 0) return;
  uint16_t environment = PeekWord(interpreter, kEnvironmentField);
  if (environment == 0) {
    // The block right behind the interpreter's own.
    uint16_t control_block = static_cast<uint16_t>(interpreter - 1);
    environment = static_cast<uint16_t>(control_block + BlockParagraphs(control_block) + 2);
  }
  // Only a block that has a memory control block below it is written to.
  uint8_t signature = platform::PeekByte(static_cast<uint16_t>(environment - 1), 0);
  if (signature != 'M' && signature != 'Z') return;
  master.position.segment = environment;
  master.size = BlockAt(environment).size;
}

void SetMasterVariable(const char* name, const char* value) {
  MasterEnvironment& master = master_environment;
  if (!master.located) LocateMasterEnvironment();
  EnvironmentBlock block = {master.position.segment, master.size};
  EntryPlace place;
  if (FindEntry(block, name, false, &place)) RemoveEntry(block, place);
  if (*value == 0) return;
  uint16_t end = EndOfEntries(block);
  if (end + EntryLength + 2u <= block.size) WriteEntry(block.segment, end);
}
