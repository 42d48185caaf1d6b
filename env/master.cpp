#include "env/master.h"

#include "exit/exit.h"
#include "platform/platform.h"
#include "platform/structures.h"

MAVO_STATE MasterEnvironment master_environment;

namespace {

// The first bytes of a .COM image tell a running MAVO from other programs:
// the jump to the entry code and the start of the resident part, which a
// MAVO that SENDKEY has shrunk keeps while its child runs.
const uint16_t kImageEnd = dos::kPrefixImage + 16;
// Prefixes followed through their parent fields before the search gives up.
const uint8_t kParentSteps = 16;

// Another copy of this program (own is this program's prefix), such as the
// outer MAVO of a SENDKEY run.
bool IsMavo(uint16_t prefix, uint16_t own) {
  for (uint16_t at = dos::kPrefixImage; at < kImageEnd; at = static_cast<uint16_t>(at + 2))
    if (platform::PeekWord(prefix, at) != platform::PeekWord(own, at)) return false;
  return true;
}

// The environment block of the process at the prefix: the segment at offset
// 2Ch, or when that word is 0 the block right behind the prefix's own (some
// DOS versions leave it so for the first interpreter). Only a block that has
// a sound control block in front naming that process as its owner counts;
// anything else is no block. The block behind the prefix's own is reached
// only through such a control block in front of the prefix: a damaged chain
// ends the search there.
EnvironmentBlock EnvironmentOf(uint16_t prefix) {
  if (prefix == 0) return BlockAt(0);
  uint16_t environment = dos::PrefixEnvironment(prefix);
  uint16_t segment = environment != 0 ? environment : prefix;
  for (;;) {
    if (!dos::IsBlockOf(segment, prefix)) return BlockAt(0);
    if (segment == environment) return BlockAt(segment);
    environment = segment = static_cast<uint16_t>(dos::NextControlBlock(dos::ControlBlockOf(segment)) + 1);
  }
}

}  // namespace

void LocateMasterEnvironment() {
  MasterEnvironment& master = master_environment;
  master.located = 1;
  // Up the parent fields: the nearest prefix that is not a MAVO is the
  // interpreter that runs the batch file. An interpreter that names itself
  // as its parent (FreeCOM and 4DOS do so under /C as well) was started by
  // the program its previous-prefix pointer names, when that is a loaded
  // program (a sound memory block that it owns, which begins with a
  // prefix); else it is the first interpreter, the one DOS started, where
  // the walk ends. A walk that never gets there is not trusted: one that
  // meets a parent that is no prefix, or a loaded program's block without
  // a prefix, stops there, and the blocks stay none, as every run starts
  // them.
  uint16_t own = platform::ProgramSegment();
  uint16_t prefix = own;
  uint16_t caller = 0;
  for (uint8_t step = 0; step < kParentSteps; ++step) {
    uint16_t parent = dos::PrefixParent(prefix);
    if (parent == prefix) {
      parent = dos::PrefixPrevious(prefix);
      if (!dos::IsBlockOf(parent, parent)) {
        // (A first interpreter at segment 0 is none.)
        if (prefix == 0) return;
        master.blocks[0] = EnvironmentOf(caller);
        // One process owns one environment block: the same prefix twice
        // would write the block twice.
        if (prefix != caller) master.blocks[1] = EnvironmentOf(prefix);
        return;
      }
    }
    if (!dos::IsPrefix(parent)) return;
    if (caller == 0 && !IsMavo(parent, own)) caller = parent;
    prefix = parent;
  }
}

void ApplyToMasterEnvironment() {
  MasterEnvironment& master = master_environment;
  if (!master.located) LocateMasterEnvironment();
  // A value is stored when the block of the interpreter that runs the batch
  // file took it, and the first interpreter's block when there is one: with
  // no room there, or no block of the caller's found, the batch file cannot
  // read it.
  UpdateBlock(master.blocks[0], false);
  // No first interpreter's block: nothing to write, nothing to report.
  if (master.blocks[1].size != 0) UpdateBlock(master.blocks[1], false);
}
