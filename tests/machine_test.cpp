// The simulated machine itself: Reset clears only the memory pages written
// since the last Reset, so every way of writing memory must mark its pages,
// or a run leaves bytes behind for the next one. The writes go to pages that
// Reset itself does not write.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace {

struct Scribble {
  const char* name;
  std::function<void()> write;
};

// The image a Reset of this config gives on memory that holds only zeros.
std::vector<uint8_t> FreshImage(const sim::Config& config) {
  sim::Machine& m = sim::machine();
  sim::Reset(config);
  std::fill(m.memory.begin(), m.memory.end(), 0);
  sim::Reset(config);
  return m.memory;
}

TEST(MachineTest, ResetAfterAnyWriteGivesTheFreshImage) {
  sim::Machine& m = sim::machine();
  const Scribble kScribbles[] = {
      {"pokes across a page boundary and at the top of memory",
       [] {
         platform::PokeWord(0x0FFF, 0x000F, 0xABCD);
         platform::PokeByte(0xFFFF, 0x000F, 0x55);
         platform::PokeByte(0x9000, 0x1234, 0x66);
       }},
      {"control blocks and environments, by a whole run",
       [] {
         sim::Run(sim::WithTail(" status all"));
       }},
      {"the machine's own bytes, through At and SetWord",
       [] {
         sim::Machine& machine = sim::machine();
         machine.At(0xB800, 0x0F9F) = 0x07;
         machine.SetWord(0x7FFF, 0x000F, 0x1111);
       }},
  };
  sim::Config big = sim::WithTail(" calc 1 + 1");
  big.master_paragraphs = 0x100;
  big.layout = sim::Layout::kDosBox;
  big.blocker_paragraphs = 3;
  const sim::Config configs[] = {sim::WithTail(" say hello"), big};
  for (const sim::Config& config : configs) {
    std::vector<uint8_t> fresh = FreshImage(config);
    for (const Scribble& scribble : kScribbles) {
      sim::Reset(big);
      scribble.write();
      sim::Reset(config);
      size_t differ = 0;
      for (size_t i = 0; i < fresh.size(); ++i) differ += fresh[i] != m.memory[i];
      EXPECT_EQ(differ, 0u) << scribble.name;
    }
  }
}

}  // namespace
