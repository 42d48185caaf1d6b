// The simulated machine's memory and its arena: 1 MB of bytes, the memory
// control block chain that DOS allocates from, the environment blocks in it
// and the interrupt vector table at the bottom. The program's own image is
// not in this memory (see sim.h).
#ifndef MAVO_PLATFORM_SIM_MEMORY_H
#define MAVO_PLATFORM_SIM_MEMORY_H

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/structures.h"

namespace sim {

class Memory {
 public:
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20);

  // Reset clears only the pages written since the last Reset, so every
  // write goes through At, SetWord, SetVector, Span or the platform's pokes,
  // which mark the pages they reach; reads may use memory directly.
  uint8_t& At(uint16_t segment, uint16_t offset) {
    uint32_t linear = Linear(segment, offset);
    Touch(linear, 1);
    return memory[linear];
  }
  // The bytes [linear, linear + count) for a host pointer that writes them;
  // they must not run past the end of memory.
  uint8_t* Span(uint32_t linear, uint32_t count) {
    Touch(linear, count);
    return &memory[linear];
  }
  void Touch(uint32_t linear, uint32_t count) {
    uint32_t last = (linear + count - 1) >> kPageShift;
    for (uint32_t page = linear >> kPageShift; page <= last && page < kPages; ++page) touched_pages[page] = 1;
    if (writable.count >= 0) ForgetWritableIfHeader(linear, count);
  }
  static constexpr uint32_t kPageShift = 12;
  static constexpr uint32_t kPages = (1u << 20) >> kPageShift;
  uint8_t touched_pages[kPages] = {};
  // Zeroes the pages written since the last time, and forgets what MayWrite
  // knew: memory as fresh as at the first Reset.
  void ClearWritten();
  static uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
  }
  // Reads need no mark.
  uint8_t Byte(uint16_t segment, uint16_t offset) const { return memory[Linear(segment, offset)]; }
  uint16_t Word(uint16_t segment, uint16_t offset) const {
    return static_cast<uint16_t>(Byte(segment, offset) | (Byte(segment, static_cast<uint16_t>(offset + 1)) << 8));
  }
  void SetWord(uint16_t segment, uint16_t offset, uint16_t value) {
    At(segment, offset) = static_cast<uint8_t>(value);
    At(segment, offset + 1) = static_cast<uint8_t>(value >> 8);
  }

  // What the machine's MayWrite knows from its last walk of the chain: the
  // ranges the program may write and the control blocks the walk read (where
  // it stopped too). A write to the signature, owner or size of one of
  // those, or other segments named here, and the next MayWrite walks again;
  // count -1 means walk again (or the chain was too long to keep).
  struct Writable {
    static constexpr int kMost = 32;
    struct Range {
      uint32_t start, end;
    } ranges[kMost + 2];
    uint16_t headers[kMost + 4];
    int count = -1, header_count = 0;
    uint32_t headers_start, headers_end;  // around every header's five bytes
    uint16_t first_mcb, program_psp, master_segment, caller_segment;
  };
  mutable Writable writable;
  void ForgetWritableIfHeader(uint32_t linear, uint32_t count) {
    if (linear >= writable.headers_end || linear + count <= writable.headers_start) return;
    for (int i = 0; i < writable.header_count; ++i) {
      uint32_t header = static_cast<uint32_t>(writable.headers[i]) << 4;
      if (linear < header + 5 && linear + count > header) {
        writable.count = -1;
        return;
      }
    }
  }

  // Memory control blocks, from the first one on.
  uint16_t first_mcb = 0;
  struct Block {
    uint16_t mcb;      // segment of the control block
    char signature;    // 'M' or 'Z'
    uint16_t owner;
    uint16_t size;     // paragraphs
  };
  // Calls visit(block) for each block of the chain from first_mcb, in order,
  // until visit returns true or the chain ends: at a 'Z' block, at a control
  // block without 'M' or 'Z', or past the end of memory.
  template <typename Visit>
  void WalkChain(Visit visit) const {
    uint16_t mcb = first_mcb;
    for (int guard = 0; guard < 4096; ++guard) {
      uint32_t base = static_cast<uint32_t>(mcb) << 4;
      if (base + 16 > memory.size()) return;
      char signature = static_cast<char>(memory[base + dos::kBlockSignature]);
      if (signature != dos::kMiddleBlock && signature != dos::kLastBlock) return;
      Block block{mcb, signature,
                  static_cast<uint16_t>(memory[base + dos::kBlockOwner] | (memory[base + dos::kBlockOwner + 1] << 8)),
                  static_cast<uint16_t>(memory[base + dos::kBlockParagraphs] |
                                        (memory[base + dos::kBlockParagraphs + 1] << 8))};
      if (visit(block) || signature == 'Z') return;
      mcb = static_cast<uint16_t>(mcb + block.size + 1);
    }
  }
  std::vector<Block> Chain() const;  // walks the chain from first_mcb
  void WriteMcb(uint16_t mcb, char signature, uint16_t owner, uint16_t size);
  bool Allocate(uint16_t paragraphs, uint16_t owner, uint16_t* segment);
  bool Free(uint16_t segment);
  bool Resize(uint16_t segment, uint16_t paragraphs);

  // Environment blocks: the entries of the block at a segment, read up to its
  // terminating empty text or the block's end.
  std::vector<std::string> Entries(uint16_t segment) const;
  uint16_t BlockSize(uint16_t segment) const;  // paragraphs, from its MCB

  // Interrupt vectors.
  platform::FarPointer Vector(uint8_t number) const;
  void SetVector(uint8_t number, platform::FarPointer handler);
};

}  // namespace sim

#endif  // MAVO_PLATFORM_SIM_MEMORY_H
