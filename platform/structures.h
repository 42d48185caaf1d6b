// The structures DOS keeps in memory, by name: the memory control block, the
// program segment prefix, the environment block's trailer and the list of
// lists. Each field's offset is written here only; the program reads and
// writes the fields through these accessors over the platform's byte and
// word access, and the simulated DOS lays its memory out with the same
// offsets.
#ifndef MAVO_PLATFORM_STRUCTURES_H
#define MAVO_PLATFORM_STRUCTURES_H

#include <stdint.h>

#include "platform/platform.h"

namespace dos {

// The memory control block: the paragraph in front of every block of DOS's
// chain. Its signature is 'M', or 'Z' for the chain's last block; anything
// else is a damaged chain, whose other fields mean nothing. The owner is the
// prefix of the program the block belongs to (0 for a free block), the size
// the block's paragraphs behind the control block.
enum : uint16_t { kBlockSignature = 0, kBlockOwner = 1, kBlockParagraphs = 3 };
enum : uint8_t { kMiddleBlock = 'M', kLastBlock = 'Z' };

// The control block of the block that starts at the segment.
inline uint16_t ControlBlockOf(uint16_t segment) { return static_cast<uint16_t>(segment - 1); }

// True when the control block's signature is one of DOS's: only then may
// its owner and size be read.
inline bool IsSoundBlock(uint16_t control_block) {
  uint8_t signature = platform::PeekByte(control_block, kBlockSignature);
  return signature == kMiddleBlock || signature == kLastBlock;
}

inline uint16_t BlockOwner(uint16_t control_block) { return platform::PeekWord(control_block, kBlockOwner); }
inline uint16_t BlockParagraphs(uint16_t control_block) {
  return platform::PeekWord(control_block, kBlockParagraphs);
}

// The control block after this one in the chain.
inline uint16_t NextControlBlock(uint16_t control_block) {
  return static_cast<uint16_t>(control_block + BlockParagraphs(control_block) + 1);
}

// True when the block at the segment is a sound block that the prefix owns.
inline bool IsBlockOf(uint16_t segment, uint16_t prefix) {
  uint16_t control_block = ControlBlockOf(segment);
  return IsSoundBlock(control_block) && BlockOwner(control_block) == prefix;
}

// The program segment prefix. It begins with INT 20h (CD 20); the parent is
// the prefix of the program that started this one (an interpreter may name
// itself), the environment the segment of the program's environment block
// (0 where some DOS versions leave the first interpreter's unnamed). The
// previous prefix is the segment half of the pointer at 38h: the prefix that
// was current when DOS made this one (DOS 3.3 and later; FFFF:FFFF where DOS
// keeps none). The command tail is a count byte, the tail's characters and
// a CR; it is also the default disk transfer area. A .COM image starts at
// the image offset.
enum : uint16_t {
  kPrefixInt20 = 0,
  kPrefixParent = 0x16,
  kPrefixEnvironment = 0x2C,
  kPrefixPreviousOffset = 0x38,
  kPrefixPrevious = 0x3A,
  kPrefixCommandTail = 0x80,
  kPrefixImage = 0x100,
};
// INT 20h as the word at kPrefixInt20 reads.
enum : uint16_t { kInt20 = 0x20CD };

inline bool IsPrefix(uint16_t segment) { return platform::PeekWord(segment, kPrefixInt20) == kInt20; }
inline uint16_t PrefixParent(uint16_t prefix) { return platform::PeekWord(prefix, kPrefixParent); }
inline uint16_t PrefixEnvironment(uint16_t prefix) { return platform::PeekWord(prefix, kPrefixEnvironment); }
inline uint16_t PrefixPrevious(uint16_t prefix) { return platform::PeekWord(prefix, kPrefixPrevious); }

// The environment block's trailer: behind the NUL that ends the entries
// (DOS 3 and later) a word counts the texts that follow it, the program's
// path for a program's own block. The trailer starts at the terminating
// NUL's offset plus one.
enum : uint16_t { kTrailerCount = 1, kTrailerPath = 3 };

// Writes a count of 0 behind the terminating NUL at the offset: no texts
// follow.
inline void ClearTrailer(uint16_t environment, uint16_t terminator) {
  platform::PokeWord(environment, static_cast<uint16_t>(terminator + kTrailerCount), 0);
}

// The list of lists (function 52h gives its address): the word in front of
// it is the segment of the chain's first control block; at 66h the segment
// of the control block where the chain goes on into upper memory.
enum : uint16_t { kListFirstBlock = 0xFFFE, kListFirstUpperBlock = 0x66 };

}  // namespace dos

#endif  // MAVO_PLATFORM_STRUCTURES_H
