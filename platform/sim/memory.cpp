// The simulated memory: the control-block chain as DOS keeps and changes
// it, environment blocks and interrupt vectors.
#include "platform/sim/memory.h"
#include "platform/structures.h"

#include <string.h>

namespace sim {

// Zeroes just the pages marked as touched, so a write that leaves its page unmarked would carry
// its bytes over into the next run.
void Memory::ClearWritten() {
  for (uint32_t page = 0; page < kPages; ++page) {
    if (!touched_pages[page]) continue;
    memset(&memory[page << kPageShift], 0, 1u << kPageShift);
    touched_pages[page] = 0;
  }
  // The next run can have the same segments as this one, which MayWrite's comparison could not
  // tell apart; -1 forces it to walk the chain again.
  writable.count = -1;
}

// Returns copies of the blocks, so Allocate, Free and Resize can rewrite control blocks while they
// loop over the result.
std::vector<Memory::Block> Memory::Chain() const {
  std::vector<Block> chain;
  chain.reserve(16);
  WalkChain([&](const Block& block) {
    chain.push_back(block);
    return false;
  });
  return chain;
}

void Memory::WriteMcb(uint16_t mcb, char signature, uint16_t owner, uint16_t size) {
  for (int i = 0; i < 16; ++i) At(mcb, static_cast<uint16_t>(i)) = 0;
  At(mcb, dos::kBlockSignature) = static_cast<uint8_t>(signature);
  SetWord(mcb, dos::kBlockOwner, owner);
  SetWord(mcb, dos::kBlockParagraphs, size);
}

// A larger block is split, and the rest needs a paragraph for its own control block: 10h
// paragraphs from a free block of 20h at 1000h leave a free block of 0Fh at 1011h. The rest may
// have size 0. On failure *segment is left unset.
bool Memory::Allocate(uint16_t paragraphs, uint16_t owner, uint16_t* segment) {
  // First fit, joining runs of free blocks as DOS does while it searches.
  std::vector<Block> chain = Chain();
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].owner != 0) continue;
    Block block = chain[i];
    // Each block joined adds its size plus the paragraph of its control block. Taking over its
    // signature keeps the 'Z' at the end of the chain.
    while (block.signature == 'M' && i + 1 < chain.size() && chain[i + 1].owner == 0) {
      block.size = static_cast<uint16_t>(block.size + chain[i + 1].size + 1);
      block.signature = chain[i + 1].signature;
      ++i;
    }
    // Written before the size is checked, so the joined block stays in the chain even when it is
    // too small.
    WriteMcb(block.mcb, block.signature, 0, block.size);
    if (block.size < paragraphs) continue;
    if (block.size > paragraphs) {
      uint16_t rest = static_cast<uint16_t>(block.mcb + paragraphs + 1);
      WriteMcb(rest, block.signature, 0, static_cast<uint16_t>(block.size - paragraphs - 1));
      WriteMcb(block.mcb, 'M', owner, paragraphs);
    } else {
      WriteMcb(block.mcb, block.signature, owner, paragraphs);
    }
    *segment = static_cast<uint16_t>(block.mcb + 1);
    return true;
  }
  return false;
}

// Only clears the owner word; neighbouring free blocks stay separate until Allocate or Resize
// joins them. Returns false when no block starts at the segment.
bool Memory::Free(uint16_t segment) {
  for (const Block& block : Chain()) {
    if (block.mcb + 1 == segment) {
      SetWord(block.mcb, 1, 0);
      return true;
    }
  }
  return false;
}

// Changes the block in place and never moves its contents, so it can grow only into free blocks
// directly behind it.
bool Memory::Resize(uint16_t segment, uint16_t paragraphs) {
  std::vector<Block> chain = Chain();
  for (size_t i = 0; i < chain.size(); ++i) {
    Block block = chain[i];
    if (block.mcb + 1 != segment) continue;
    // Join the free blocks that follow, then cut to the size asked for.
    size_t j = i;
    uint16_t available = block.size;
    char signature = block.signature;
    while (signature == 'M' && j + 1 < chain.size() && chain[j + 1].owner == 0) {
      available = static_cast<uint16_t>(available + chain[j + 1].size + 1);
      signature = chain[j + 1].signature;
      ++j;
    }
    if (paragraphs > available) {
      // DOS still joins the free blocks behind; the block keeps its size.
      if (available > block.size) {
        WriteMcb(block.mcb, 'M', block.owner, block.size);
        WriteMcb(static_cast<uint16_t>(block.mcb + block.size + 1), signature, 0,
                 static_cast<uint16_t>(available - block.size - 1));
      }
      return false;
    }
    if (paragraphs < available) {
      WriteMcb(block.mcb, 'M', block.owner, paragraphs);
      WriteMcb(static_cast<uint16_t>(block.mcb + paragraphs + 1), signature, 0,
               static_cast<uint16_t>(available - paragraphs - 1));
    } else {
      WriteMcb(block.mcb, signature, block.owner, paragraphs);
    }
    return true;
  }
  return false;
}

// Ends at the empty entry or at the block's end, whichever comes first; an entry without a NUL is
// cut off there.
std::vector<std::string> Memory::Entries(uint16_t segment) const {
  std::vector<std::string> entries;
  entries.reserve(16);
  uint32_t base = static_cast<uint32_t>(segment) << 4;
  uint32_t end = base + (static_cast<uint32_t>(BlockSize(segment)) << 4);
  uint32_t p = base;
  while (p < end && memory[p] != 0) {
    std::string entry;
    while (p < end && memory[p] != 0) entry.push_back(static_cast<char>(memory[p++]));
    entries.push_back(entry);
    ++p;
  }
  return entries;
}

// The size comes from the control block one paragraph below, so segment must not be 0.
uint16_t Memory::BlockSize(uint16_t segment) const {
  uint32_t mcb = (static_cast<uint32_t>(segment) - 1) << 4;
  return static_cast<uint16_t>(memory[mcb + dos::kBlockParagraphs] | (memory[mcb + dos::kBlockParagraphs + 1] << 8));
}

platform::FarPointer Memory::Vector(uint8_t number) const {
  uint32_t p = static_cast<uint32_t>(number) * 4;
  return platform::FarPointer{static_cast<uint16_t>(memory[p] | (memory[p + 1] << 8)),
                              static_cast<uint16_t>(memory[p + 2] | (memory[p + 3] << 8))};
}

void Memory::SetVector(uint8_t number, platform::FarPointer handler) {
  uint32_t p = static_cast<uint32_t>(number) * 4;
  // The bytes below are stored directly, so the page has to be marked here for ClearWritten to
  // find it.
  Touch(p, 4);
  memory[p] = static_cast<uint8_t>(handler.offset);
  memory[p + 1] = static_cast<uint8_t>(handler.offset >> 8);
  memory[p + 2] = static_cast<uint8_t>(handler.segment);
  memory[p + 3] = static_cast<uint8_t>(handler.segment >> 8);
}

}  // namespace sim
