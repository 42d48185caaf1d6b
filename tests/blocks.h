// What the environment tests read of a block in the simulated machine: its
// bytes, and whether its entries are well formed.
#ifndef MAVO_TESTS_BLOCKS_H
#define MAVO_TESTS_BLOCKS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/sim/sim.h"

// The block's whole capacity, byte for byte.
inline std::string WholeBlock(uint16_t segment) {
  sim::Machine& m = sim::machine();
  std::string bytes;
  for (size_t i = 0; i < static_cast<size_t>(m.BlockSize(segment)) * 16; ++i)
    bytes.push_back(static_cast<char>(m.At(segment, static_cast<uint16_t>(i))));
  return bytes;
}

// Every entry ends with a NUL and the entries end with an empty text, all
// inside the block.
inline bool WellFormed(uint16_t segment) {
  sim::Machine& m = sim::machine();
  size_t size = static_cast<size_t>(m.BlockSize(segment)) * 16;
  size_t p = 0;
  while (p < size && m.At(segment, static_cast<uint16_t>(p)) != 0) {
    while (p < size && m.At(segment, static_cast<uint16_t>(p)) != 0) ++p;
    if (p == size) return false;
    ++p;
  }
  return p < size;
}

#endif  // MAVO_TESTS_BLOCKS_H
