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
#include "platform/structures.h"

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

// MayWrite keeps what it learnt from the chain until a control block it read
// changes; each change here must show in the next answer.
TEST(MachineTest, OwnershipFollowsEveryChangeOfTheChain) {
  sim::Reset(sim::WithTail(" say x"));
  sim::Machine& m = sim::machine();
  uint16_t mcb = static_cast<uint16_t>(m.program_psp - 1);
  uint32_t inside = sim::Machine::Linear(m.program_psp, 0x100);
  uint32_t master_end = sim::Machine::Linear(m.master_segment, 0) + (m.BlockSize(m.master_segment) << 4);
  ASSERT_TRUE(m.MayWrite(inside));
  ASSERT_FALSE(m.MayWrite(master_end));
  // The program's own block handed to another owner, by a poke and back.
  platform::PokeWord(mcb, dos::kBlockOwner, 0x0042);
  EXPECT_FALSE(m.MayWrite(inside));
  m.SetWord(mcb, dos::kBlockOwner, m.program_psp);
  EXPECT_TRUE(m.MayWrite(inside));
  // The master block one paragraph longer, and back (longer, it would run
  // into the next control block and cut the chain).
  uint16_t master_size = m.BlockSize(m.master_segment);
  m.SetWord(static_cast<uint16_t>(m.master_segment - 1), dos::kBlockParagraphs, static_cast<uint16_t>(master_size + 1));
  EXPECT_TRUE(m.MayWrite(master_end));
  m.SetWord(static_cast<uint16_t>(m.master_segment - 1), dos::kBlockParagraphs, master_size);
  EXPECT_FALSE(m.MayWrite(master_end));
  // A chain cut short before the program's block: its signature gone.
  m.At(mcb, dos::kBlockSignature) = 0;
  EXPECT_FALSE(m.MayWrite(inside));
  m.At(mcb, dos::kBlockSignature) = dos::kLastBlock;
  EXPECT_TRUE(m.MayWrite(inside));
  // A block the program allocates.
  uint16_t segment = 0;
  m.Resize(m.program_psp, 0x100);
  uint32_t beyond = sim::Machine::Linear(m.program_psp, 0x2000);
  EXPECT_FALSE(m.MayWrite(beyond));
  ASSERT_TRUE(m.Allocate(0x200, m.program_psp, &segment));
  EXPECT_TRUE(m.MayWrite(sim::Machine::Linear(segment, 0)));
}

}  // namespace
