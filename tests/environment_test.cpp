// Environment variables: the own environment (lookup, removal, append, the
// block that grows or moves) and the command interpreter's master
// environment (where it is found, the room test, the case rules).
#include <gtest/gtest.h>

#include <stdint.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "env/master.h"
#include "env/variable.h"
#include "exit/exit.h"
#include "text/text.h"
#include "main/dispatch.h"
#include "platform/sim/sim.h"
#include "platform/structures.h"
#include "tests/blocks.h"

namespace {

using Entries = std::vector<std::string>;

sim::Machine& M() { return sim::machine(); }

// Lays out the machine and runs start-up, which names the own environment.
void Start(const sim::Config& config) {
  sim::Reset(config);
  StartUp();
}

sim::Config WithMaster(const Entries& entries, uint16_t paragraphs = 0x20) {
  sim::Config config;
  config.master_entries = entries;
  config.master_paragraphs = paragraphs;
  return config;
}

sim::Config WithRawMaster(const std::string& bytes, uint16_t paragraphs) {
  sim::Config config;
  config.use_master_raw = true;
  config.master_raw.assign(bytes.begin(), bytes.end());
  config.master_paragraphs = paragraphs;
  return config;
}

sim::Config WithRawOwn(const std::string& bytes) {
  sim::Config config;
  config.use_own_raw = true;
  config.own_raw.assign(bytes.begin(), bytes.end());
  return config;
}

uint16_t Own() { return M().OwnEnvironmentSegment(); }

std::string Bytes(uint16_t segment, size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(M().At(segment, static_cast<uint16_t>(i))));
  return bytes;
}

void ExpectSound() {
  EXPECT_TRUE(M().violations.empty()) << M().violations.size() << " writes outside the program's blocks";
  EXPECT_TRUE(WellFormed(Own())) << "own environment";
  EXPECT_TRUE(WellFormed(M().master_segment)) << "master environment";
  EXPECT_TRUE(WellFormed(M().caller_segment)) << "calling interpreter's environment";
}

// Counts reads of the first bytes of the control block right behind the
// block: a walk that stays inside the block never reads them.
// Counts the reads of the first bytes behind the block from here on. The
// master environment is located first: its walk over the chain of control
// blocks reads their headers, and so the one behind the block.
void WatchBehind(uint16_t segment) {
  LocateMasterEnvironment();
  uint32_t end = (static_cast<uint32_t>(segment) + M().BlockSize(segment)) << 4;
  M().watched_from = end;
  M().watched_to = end + 3;
}

const char kComspec[] = "COMSPEC=C:\\COMMAND.COM";

// ---------------------------------------------------------------------------
// The own environment.

TEST(TextLengthTest, StopsAtNulOrCarriageReturn) {
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength("AB"), 2);
  EXPECT_EQ(TextLength("AB\rC"), 2);
  EXPECT_EQ(TextLength("\r"), 0);
}

struct LookupCase {
  Entries entries;
  const char* name;
  bool found;
  const char* value;  // the text at the position
};

TEST(FindVariableTest, FoldsBothSidesAndMatchesWholeNames) {
  const LookupCase cases[] = {
      {{"windir=C:\\WIN"}, "WINDIR", true, "C:\\WIN"},
      {{"windir=C:\\WIN"}, "WinDir", true, "C:\\WIN"},
      {{"PATHEXT=.COM"}, "PATH", false, ""},
      {{"PATH=C:\\"}, "PATHEXT", false, ""},
      {{"PATHEXT=.COM", "PATH=C:\\"}, "PATH", true, "C:\\"},
      {{"A=1", "B=", "C=3"}, "B", true, ""},
      {{}, "PATH", false, ""},
      // An entry without "=" that spells the whole name ends the search.
      {{"FOO", "FOO=1"}, "FOO", false, ""},
      {{"FOOD", "FOO=1"}, "FOO", true, "1"},
  };
  for (const LookupCase& c : cases) {
    Start(WithMaster(c.entries));
    uint16_t position = 0xFFFF;
    EXPECT_EQ(FindVariable(c.name, &position), c.found) << c.name << " in " << c.entries.size() << " entries";
    std::string value;
    while (M().At(Own(), position) != 0) value.push_back(static_cast<char>(M().At(Own(), position++)));
    EXPECT_EQ(value, c.value) << c.name;
  }
  // The search ends at the NUL of the entry that spells the whole name.
  Start(WithMaster({"FOO", "FOO=1"}));
  uint16_t position;
  FindVariable("foo", &position);
  EXPECT_EQ(position, 3);
}

TEST(SetVariableTest, AppendsReplacesAndRemoves) {
  struct Case {
    Entries before;
    const char* name;
    const char* value;
    Entries after;  // in both environments
  };
  const Case cases[] = {
      {{kComspec}, "result", "42", {kComspec, "RESULT=42"}},
      // Setting an existing variable moves it behind all others, even with
      // the same value.
      {{"A=1", "B=2"}, "a", "1", {"B=2", "A=1"}},
      {{"A=1", "B=2", "C=3"}, "B", "9", {"A=1", "C=3", "B=9"}},
      {{"PATHEXT=.COM"}, "PATH", "C:\\", {"PATHEXT=.COM", "PATH=C:\\"}},
      {{"PATH=C:\\", "PATHEXT=.COM"}, "path", "", {"PATHEXT=.COM"}},
      {{"A=1", "B=2", "C=3"}, "A", "", {"B=2", "C=3"}},
      {{"A=1", "B=2", "C=3"}, "C", "", {"A=1", "B=2"}},
      {{"A=1"}, "A", "", {}},
      {{}, "A", "1", {"A=1"}},
      // Every byte of the name but a to z stays as it is.
      {{}, "x_y\xE4" "1", "v", {"X_Y\xE4" "1=v"}},
      {{"A=1"}, "A", "\rX", {}},
  };
  for (const Case& c : cases) {
    Start(WithMaster(c.before));
    SetVariable(c.name, c.value);
    EXPECT_EQ(M().Entries(Own()), c.after) << c.name << "=" << c.value;
    EXPECT_EQ(M().Entries(M().master_segment), c.after) << c.name << "=" << c.value;
    ExpectSound();
  }
}

TEST(SetVariableTest, RemovingTheFirstEntryMovesTheRestToTheStart) {
  // The master block has a trailer behind its end, as DOS keeps one.
  const std::string entries("A=1\0BB=2\0C=3\0\0", 15);
  const std::string trailer("\1\0C:\\SHELL.COM\0", 15);
  Start(WithRawMaster(entries + trailer, 4));
  SetVariable("A", "");
  EXPECT_EQ(Bytes(Own(), 10), std::string("BB=2\0C=3\0\0", 10));
  // Only the entries move, and the new end gets a count of 0 behind it; the
  // bytes from there on stay.
  EXPECT_EQ(Bytes(M().master_segment, 30), std::string("BB=2\0C=3\0\0\0\0", 12) + entries.substr(12) + trailer);
}

TEST(SetVariableTest, RemovingAnAbsentVariableChangesNoByte) {
  Start(WithMaster({kComspec, "PATH=C:\\DOS"}));
  std::string own = WholeBlock(Own());
  std::string master = WholeBlock(M().master_segment);
  SetVariable("RESULT", "");
  EXPECT_EQ(WholeBlock(Own()), own);
  EXPECT_EQ(WholeBlock(M().master_segment), master);
  EXPECT_TRUE(M().violations.empty());
}

TEST(SetVariableTest, FirstEntryOfAnEmptyBlockGoesToOffsetZero) {
  Start(WithRawOwn(std::string("\0", 1)));
  SetVariable("A", "1");
  EXPECT_EQ(Bytes(Own(), 5), std::string("A=1\0\0", 5));
}

TEST(SetVariableTest, AppendLeavesExactlyTheParagraphsNeededAndDropsTheTrailer) {
  sim::Config config = WithMaster({kComspec, "PATH=C:\\DOS"});
  config.own_slack_paragraphs = 3;
  Start(config);
  uint16_t segment = Own();
  ASSERT_EQ(M().BlockSize(segment), 7);  // 50 bytes and the slack
  SetVariable("RESULT", "42");
  // 35 bytes of entries, 9 of the new entry, its NUL and the end: 46 bytes.
  EXPECT_EQ(Own(), segment);
  EXPECT_EQ(M().BlockSize(segment), 3);
  EXPECT_EQ(Bytes(segment, 46).substr(35), std::string("RESULT=42\0\0", 11));
  ExpectSound();
  // The paragraphs given back are free for others.
  bool freed = false;
  for (const sim::Machine::Block& block : M().Chain())
    freed = freed || (block.mcb == segment + 3 && block.owner == 0);
  EXPECT_TRUE(freed);
}

TEST(SetVariableTest, AppendGrowsTheBlockByTheParagraphsTheEntryNeeds) {
  struct Case {
    size_t value_length;
    uint16_t paragraphs;
  };
  // "A=1", its NUL and the end take 5 bytes; "B=" and the value follow.
  const Case cases[] = {{8, 1}, {9, 2}, {24, 2}, {25, 3}};
  for (const Case& c : cases) {
    Start(WithRawOwn(std::string("A=1\0\0", 5)));
    int resize_calls = M().resize_calls;
    SetVariable("B", std::string(c.value_length, 'v').c_str());
    EXPECT_EQ(M().BlockSize(Own()), c.paragraphs) << c.value_length;
    EXPECT_EQ(M().OwnVariable("B"), std::string(c.value_length, 'v'));
    // Asked only where the size changes: a block of the one paragraph
    // needed is left as it is.
    EXPECT_EQ(M().resize_calls - resize_calls, c.paragraphs == 1 ? 0 : 1) << c.value_length;
    ExpectSound();
  }
}

TEST(SetVariableTest, BlockThatCannotGrowMovesToANewOne) {
  for (bool blocked_by_neighbour : {true, false}) {
    sim::Config config = WithMaster({kComspec, "PATH=C:\\DOS"});
    // Either a neighbour keeps the block from growing, or DOS refuses even
    // though the block has room.
    if (blocked_by_neighbour) config.blocker_paragraphs = 4;
    else config.own_slack_paragraphs = 8;
    Start(config);
    if (!blocked_by_neighbour) M().fail_resize = true;
    uint16_t old_segment = Own();
    SetVariable("RESULT", std::string(40, '7').c_str());
    uint16_t moved = Own();
    EXPECT_NE(moved, old_segment);
    EXPECT_EQ(M().allocate_calls, 1);
    EXPECT_EQ(M().free_calls, 1);
    EXPECT_EQ(M().Entries(moved), (Entries{kComspec, "PATH=C:\\DOS", "RESULT=" + std::string(40, '7')}));
    EXPECT_EQ(M().BlockSize(moved), (35 + 47 + 2 + 15) / 16);
    for (const sim::Machine::Block& block : M().Chain())
      if (block.mcb + 1 == old_segment) EXPECT_EQ(block.owner, 0) << "old block not freed";
    // Later work uses the new block.
    SetVariable("PATH", "");
    EXPECT_EQ(M().Entries(moved), (Entries{kComspec, "RESULT=" + std::string(40, '7')}));
    ExpectSound();
  }
}

TEST(SetVariableTest, BlockThatCanNeitherGrowNorMoveKeepsItsEntriesWithoutTheVariable) {
  Start(WithMaster({kComspec, "RESULT=1", "PATH=C:\\DOS"}));
  M().fail_resize = M().fail_allocate = true;
  uint16_t segment = Own();
  SetVariable("RESULT", std::string(60, '2').c_str());
  EXPECT_EQ(Own(), segment);
  EXPECT_EQ(M().free_calls, 0);
  EXPECT_EQ(M().Entries(segment), (Entries{kComspec, "PATH=C:\\DOS"}));
  // The master has room: it gets the entry all the same.
  EXPECT_EQ(M().MasterVariable("RESULT"), std::string(60, '2'));
  ExpectSound();
}

TEST(SetVariableTest, EntryLongerThanTheBufferIsNotStoredAnywhere) {
  struct Case {
    size_t value_length;
    bool stored;
  };
  // "NAME=" and the value: 127 characters fit, 128 do not.
  const Case cases[] = {{122, true}, {123, false}, {200, false}};
  for (const Case& c : cases) {
    Start(WithMaster({"NAME=old", "PATH=C:\\DOS"}, 0x40));
    std::string value(c.value_length, 'x');
    SetVariable("name", value.c_str());
    std::string expected = c.stored ? value : "";
    EXPECT_EQ(M().OwnVariable("NAME"), expected) << c.value_length;
    EXPECT_EQ(M().MasterVariable("NAME"), expected) << c.value_length;
    EXPECT_EQ(M().Entries(M().master_segment).size(), c.stored ? 2u : 1u);
    ExpectSound();
  }
  // A name alone too long for the buffer.
  Start(WithMaster({"PATH=C:\\DOS"}));
  SetVariable(std::string(130, 'N').c_str(), "1");
  EXPECT_EQ(M().Entries(Own()), Entries{"PATH=C:\\DOS"});
  EXPECT_EQ(M().Entries(M().master_segment), Entries{"PATH=C:\\DOS"});
}

TEST(SetVariableTest, OwnBlockWithoutItsTerminatingNulIsReadOnlyToItsEnd) {
  // One paragraph: an entry, then one that runs to the block's end.
  Start(WithRawOwn(std::string("A=1\0BBBBBBBBBBBB", 16)));
  ASSERT_EQ(M().BlockSize(Own()), 1);
  WatchBehind(Own());
  uint16_t position;
  EXPECT_FALSE(FindVariable("BBBBBBBBBBBBB", &position));
  EXPECT_FALSE(FindVariable("B", &position));
  EXPECT_EQ(M().At(Own(), position), 0);
  EXPECT_TRUE(WellFormed(Own()));
  SetVariable("C", "3");
  EXPECT_EQ(M().Entries(Own()), (Entries{"A=1", "C=3"}));
  EXPECT_EQ(M().watched_reads, 0);
  ExpectSound();

  // Entries up to the last byte and no room for the end.
  Start(WithRawOwn(std::string("A=1\0BBBBBBBBBBB\0", 16)));
  WatchBehind(Own());
  EXPECT_FALSE(FindVariable("BBBBBBBBBBBB", &position));
  EXPECT_FALSE(FindVariable("C", &position));
  EXPECT_LT(position, 16);
  EXPECT_EQ(M().At(Own(), position), 0);
  SetVariable("A", "");
  EXPECT_EQ(M().Entries(Own()), Entries{"BBBBBBBBBBB"});
  EXPECT_EQ(M().watched_reads, 0);
  SetVariable("C", "3");
  EXPECT_EQ(M().Entries(Own()), (Entries{"BBBBBBBBBBB", "C=3"}));
  ExpectSound();
}

TEST(SetVariableTest, NameHoldingAnEqualsSignKeepsTheBlocksWellFormed) {
  Start(WithMaster({"A=1", "A=B=old"}));
  SetVariable("a=b", "new");
  // The entry "A=B=old" belongs to the name "A=B" as the lookup reads it.
  EXPECT_EQ(M().Entries(Own()), (Entries{"A=1", "A=B=new"}));
  EXPECT_EQ(M().Entries(M().master_segment), (Entries{"A=1", "A=B=new"}));
  ExpectSound();
}

TEST(SetVariableTest, NameHoldingACarriageReturnStoresNothing) {
  // Entry lengths stop at a CR: "AB" and a CR as the name would leave an
  // entry "AB" without its "=" in both blocks.
  Start(WithMaster({"AB=old", "PATH=C:\\DOS"}));
  SetVariable("AB\rC", "x");
  EXPECT_EQ(M().Entries(Own()), (Entries{"AB=old", "PATH=C:\\DOS"}));
  EXPECT_EQ(M().Entries(M().master_segment), (Entries{"AB=old", "PATH=C:\\DOS"}));
  ExpectSound();
}

TEST(SetVariableTest, EntriesWithoutEqualsSignStay) {
  Start(WithMaster({"FOO", "X=1", "BAR"}));
  SetVariable("X", "2");
  SetVariable("BAR", "3");
  EXPECT_EQ(M().Entries(Own()), (Entries{"FOO", "BAR", "X=2", "BAR=3"}));
  EXPECT_EQ(M().Entries(M().master_segment), (Entries{"FOO", "BAR", "X=2", "BAR=3"}));
  ExpectSound();
}

// ---------------------------------------------------------------------------
// The master environment.

TEST(MasterEnvironmentTest, RoomTestAtTheBlocksEdge) {
  struct Case {
    size_t entry_length;
    bool written;
  };
  // 32 bytes holding "A=1", its NUL and the end: T is 4.
  const Case cases[] = {{3, true}, {26, true}, {27, false}, {60, false}};
  for (const Case& c : cases) {
    Start(WithMaster({"A=1"}, 2));
    std::string before = WholeBlock(M().master_segment);
    std::string value(c.entry_length - 2, 'v');
    SetVariable("B", value.c_str());
    EXPECT_EQ(M().MasterVariable("B"), c.written ? value : "") << c.entry_length;
    if (!c.written) EXPECT_EQ(WholeBlock(M().master_segment), before) << c.entry_length;
    EXPECT_EQ(M().OwnVariable("B"), value);
    ExpectSound();
  }
}

TEST(MasterEnvironmentTest, FullBlockTakesAnUpdateNoLongerThanTheOldEntry) {
  // 22 + 9 bytes of entries, the terminating NUL in the last byte.
  const std::string full = std::string("X=") + std::string(19, 'x') + std::string("\0RESULT=7\0\0", 11);
  ASSERT_EQ(full.size(), 32u);
  Start(WithRawMaster(full, 2));
  SetVariable("B", "1");
  EXPECT_EQ(WholeBlock(M().master_segment), full);  // no room at all
  SetVariable("RESULT", "8");
  EXPECT_EQ(M().MasterVariable("RESULT"), "8");
  SetVariable("RESULT", "10");
  // The old entry went first; the longer one no longer fits.
  EXPECT_EQ(M().Entries(M().master_segment), Entries{"X=" + std::string(19, 'x')});
  EXPECT_EQ(M().OwnVariable("RESULT"), "10");
  ExpectSound();
}

TEST(MasterEnvironmentTest, StoredNamesAreComparedAsTheyStand) {
  Start(WithMaster({"windir=C:\\WIN", "Result=5", "PATHEXT=.COM"}));
  SetVariable("windir", "X");
  SetVariable("PATH", "C:\\");
  EXPECT_EQ(M().Entries(M().master_segment),
            (Entries{"windir=C:\\WIN", "Result=5", "PATHEXT=.COM", "WINDIR=X", "PATH=C:\\"}));
  // The own environment folds both sides.
  EXPECT_EQ(M().Entries(Own()), (Entries{"Result=5", "PATHEXT=.COM", "WINDIR=X", "PATH=C:\\"}));
  Start(WithMaster({"RESULT=5"}));
  SetVariable("result", "6");
  EXPECT_EQ(M().Entries(M().master_segment), Entries{"RESULT=6"});
}

TEST(MasterEnvironmentTest, BlockWithoutTerminatingNulIsNeitherOverrunNorLeftBroken) {
  // One entry, then bytes without any NUL to the block's end.
  std::string bytes = std::string("A=1\0", 4) + std::string(28, 'g');
  Start(WithRawMaster(bytes, 2));
  WatchBehind(M().master_segment);
  SetVariable("B", "2");
  EXPECT_EQ(M().watched_reads, 0);
  EXPECT_EQ(M().Entries(M().master_segment), (Entries{"A=1", "B=2"}));
  ExpectSound();
  // Nothing but unterminated bytes: the entries end at offset 0.
  Start(WithRawMaster(std::string(32, 'g'), 2));
  WatchBehind(M().master_segment);
  SetVariable("gggg", "");
  SetVariable("G", "1");
  EXPECT_EQ(M().watched_reads, 0);
  EXPECT_EQ(WholeBlock(M().master_segment), std::string("G=1\0\0\0\0", 7) + std::string(25, 'g'));
  EXPECT_TRUE(M().violations.empty());
  // Removing the entry in front of unterminated bytes ends the block anew.
  Start(WithRawMaster(std::string("A=1\0", 4) + std::string(28, 'g'), 2));
  SetVariable("A", "");
  EXPECT_TRUE(WellFormed(M().master_segment));
  EXPECT_TRUE(M().Entries(M().master_segment).empty());
  EXPECT_TRUE(M().violations.empty());
  // Removing the entry that runs to the block's end.
  Start(WithRawMaster(std::string("A=1\0G=", 6) + std::string(26, 'g'), 2));
  WatchBehind(M().master_segment);
  SetVariable("G", "");
  EXPECT_EQ(M().Entries(M().master_segment), Entries{"A=1"});
  EXPECT_TRUE(WellFormed(M().master_segment));
  EXPECT_EQ(M().watched_reads, 0);
  EXPECT_TRUE(M().violations.empty());
}

TEST(MasterEnvironmentTest, InterpreterPrefixWithoutEnvironmentWordUsesTheBlockBehindIt) {
  sim::Config config = WithMaster({kComspec}, 4);
  config.interpreter_environment_word_zero = true;
  Start(config);
  SetVariable("RESULT", "42");
  EXPECT_EQ(M().Entries(M().master_segment), (Entries{kComspec, "RESULT=42"}));
  ExpectSound();
}

// The walk up the parent fields must reach an interpreter that names
// itself: one that ends in nothing (a parent field of 0) is not trusted,
// and no interpreter's block is written.
TEST(MasterEnvironmentTest, ParentChainThatLeadsNowhereWritesNoInterpreter) {
  for (sim::Layout layout : {sim::Layout::kDos, sim::Layout::kFreeDos, sim::Layout::kFreeDosHigh}) {
    sim::Config config = WithMaster({kComspec});
    config.layout = layout;
    Start(config);
    M().SetWord(M().program_psp, dos::kPrefixParent, 0);
    std::string before = WholeBlock(M().master_segment);
    SetVariable("RESULT", "42");
    EXPECT_EQ(WholeBlock(M().master_segment), before) << static_cast<int>(layout);
    EXPECT_EQ(M().OwnVariable("RESULT"), "42");
    ExpectSound();
  }
}

// The search runs once: a later value goes where the first went even when
// the prefixes have changed since.
TEST(MasterEnvironmentTest, ParentChainIsWalkedOncePerRun) {
  Start(WithMaster({kComspec}));
  SetVariable("A", "1");
  M().SetWord(M().program_psp, dos::kPrefixParent, 0);
  SetVariable("B", "2");
  SetVariable("A", "");
  EXPECT_EQ(M().Entries(M().master_segment), (Entries{kComspec, "B=2"}));
}

TEST(MasterEnvironmentTest, DosBoxLayoutIsFoundThroughTheParentChain) {
  sim::Config config = WithMaster({kComspec});
  config.layout = sim::Layout::kDosBox;
  Start(config);
  // The second block is free memory, not a prefix.
  uint16_t second = static_cast<uint16_t>(M().first_mcb + M().Word(M().first_mcb, 3) + 2);
  ASSERT_NE(M().Word(second, 0), 0x20CD);
  std::string free_block = Bytes(second, 0x100);
  SetVariable("RESULT", "42");
  EXPECT_EQ(M().Entries(M().master_segment), (Entries{kComspec, "RESULT=42"}));
  EXPECT_EQ(Bytes(second, 0x100), free_block);
  ExpectSound();

  // A program started by another program: the chain is two steps long.
  Start(config);
  // A prefix in the middle of the free block.
  uint16_t middle = static_cast<uint16_t>(M().first_mcb + 8);
  for (uint16_t i = 0; i < 0x30; ++i) M().At(middle, i) = 0;
  M().At(middle, 0) = 0xCD;
  M().At(middle, 1) = 0x20;
  M().SetWord(middle, dos::kPrefixParent, M().interpreter_psp);
  M().SetWord(M().program_psp, dos::kPrefixParent, middle);
  SetVariable("RESULT", "43");
  EXPECT_EQ(M().MasterVariable("RESULT"), "43");
}

// The interpreter that runs the batch file, the first interpreter behind it
// and an outer MAVO that SENDKEY started, in each memory layout.
TEST(MasterEnvironmentTest, ValueReachesTheCallingAndTheFirstInterpreter) {
  struct Case {
    sim::Layout layout;
    bool second_interpreter;
    bool outer_mavo;
  };
  const Case cases[] = {
      {sim::Layout::kDos, true, false},     {sim::Layout::kDos, true, true},     {sim::Layout::kDos, false, true},
      {sim::Layout::kDosBox, true, false},  {sim::Layout::kDosBox, true, true},  {sim::Layout::kDosBox, false, true},
      {sim::Layout::kFreeDos, false, false}, {sim::Layout::kFreeDos, true, false}, {sim::Layout::kFreeDos, true, true},
      {sim::Layout::kFreeDos, false, true},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(static_cast<int>(c.layout)) + (c.second_interpreter ? " second" : "") +
                       (c.outer_mavo ? " outer" : "");
    sim::Config config = WithMaster({kComspec, "RESULT=5"});
    config.layout = c.layout;
    config.second_interpreter = c.second_interpreter;
    config.outer_mavo = c.outer_mavo;
    Start(config);
    ASSERT_EQ(M().caller_segment != M().master_segment, c.second_interpreter) << what;
    std::string outer = c.outer_mavo ? WholeBlock(M().outer_environment) : "";
    SetVariable("RESULT", "21");
    EXPECT_EQ(M().Entries(M().caller_segment), (Entries{kComspec, "RESULT=21"})) << what;
    EXPECT_EQ(M().Entries(M().master_segment), (Entries{kComspec, "RESULT=21"})) << what;
    SetVariable("STRING", "x");
    SetVariable("RESULT", "");
    EXPECT_EQ(M().Entries(M().caller_segment), (Entries{kComspec, "STRING=x"})) << what;
    EXPECT_EQ(M().Entries(M().master_segment), (Entries{kComspec, "STRING=x"})) << what;
    if (c.outer_mavo) EXPECT_EQ(WholeBlock(M().outer_environment), outer) << what;
    ExpectSound();
  }
}

// One to four interpreters, each started by the one before with /C, in
// every layout, with and without an outer MAVO: a value reaches the one
// that runs the batch file and the first, and no interpreter in between.
// On FreeDOS every interpreter names itself as its parent, and with
// SHELLHIGH the first lies in upper memory, above the others in the chain;
// only the previous-prefix pointers lead from one to the one that started
// it.
TEST(MasterEnvironmentTest, ValueReachesTheCallerAndTheFirstAtEveryDepth) {
  for (sim::Layout layout : {sim::Layout::kDos, sim::Layout::kDosBox, sim::Layout::kFreeDos, sim::Layout::kFreeDosHigh}) {
    for (int depth = 1; depth <= 4; ++depth) {
      for (bool outer : {false, true}) {
        std::string what = std::to_string(static_cast<int>(layout)) + " depth " + std::to_string(depth) +
                           (outer ? " outer" : "");
        sim::Config config = WithMaster({kComspec, "RESULT=5"});
        config.layout = layout;
        config.second_interpreter = depth > 1;
        config.deeper_interpreters = static_cast<uint8_t>(depth > 2 ? depth - 2 : 0);
        config.outer_mavo = outer;
        Start(config);
        const std::vector<uint16_t> blocks = M().interpreter_environments;
        ASSERT_EQ(blocks.size(), static_cast<size_t>(depth)) << what;
        SetVariable("RESULT", "21");
        for (size_t level = 0; level < blocks.size(); ++level) {
          bool reached = level == 0 || level + 1 == blocks.size();
          EXPECT_EQ(M().Entries(blocks[level]), (Entries{kComspec, reached ? "RESULT=21" : "RESULT=5"}))
              << what << ", interpreter " << level + 1;
        }
        ExpectSound();
      }
    }
  }
}

// FreeDOS's previous-prefix pointer of the first interpreter names the
// kernel's prefix, which has no control block: the walk ends there and does
// not take the kernel for an interpreter.
TEST(MasterEnvironmentTest, KernelPrefixEndsTheWalk) {
  sim::Config config = WithMaster({kComspec});
  config.layout = sim::Layout::kFreeDosHigh;
  config.second_interpreter = true;
  Start(config);
  // Were the kernel's prefix taken for a program, its environment word
  // would lead here.
  M().SetWord(sim::kKernelPrefix, dos::kPrefixParent, sim::kKernelPrefix);
  M().SetWord(sim::kKernelPrefix, dos::kPrefixEnvironment, M().caller_segment);
  SetVariable("RESULT", "21");
  EXPECT_EQ(M().Entries(M().master_segment), (Entries{kComspec, "RESULT=21"}));
  EXPECT_EQ(M().Entries(M().caller_segment), (Entries{kComspec, "RESULT=21"}));
  ExpectSound();
}

// Segment 0 holds the interrupt vectors, not a program: a chain that seems
// to end in a first interpreter there is not trusted, and neither
// interpreter's block is written, the caller's included.
TEST(MasterEnvironmentTest, FirstInterpreterAtSegmentZeroIsNone) {
  sim::Config config = WithMaster({kComspec});
  config.second_interpreter = true;
  Start(config);
  // The second interpreter's parent is segment 0, which begins as a prefix
  // does and names itself as its parent; its previous-prefix pointer names
  // no loaded program.
  M().SetWord(M().caller_psp, dos::kPrefixParent, 0);
  M().SetWord(0, dos::kPrefixInt20, dos::kInt20);
  M().SetWord(0, dos::kPrefixParent, 0);
  M().SetWord(0, dos::kPrefixPrevious, 0xFFFF);
  std::string master = WholeBlock(M().master_segment);
  std::string caller = WholeBlock(M().caller_segment);
  SetVariable("RESULT", "42");
  EXPECT_EQ(WholeBlock(M().master_segment), master);
  EXPECT_EQ(WholeBlock(M().caller_segment), caller);
  EXPECT_EQ(M().OwnVariable("RESULT"), "42");
}

// Behind the terminating NUL DOS keeps the count of the texts that follow
// it; FreeCOM keeps 0 there in its own block and reads it back, 4DOS 1 and
// its name. A new, a longer, a shorter and an equal value and a removal
// each leave the entries, the NUL and a count of 0 behind them, byte for
// byte, and the bytes behind those as they were. A junk count there made
// FreeCOM's next SET fail for want of room.
TEST(MasterEnvironmentTest, CountBehindTheEntriesIsZeroAfterEachChange) {
  struct Case {
    const char* name;
    const char* before;  // RESULT's value before, "" for none
    const char* value;
  };
  const Case cases[] = {
      {"new", "", "2"}, {"longer", "5", "20"}, {"shorter", "10", "5"}, {"equal", "7", "8"}, {"removed", "7", ""},
  };
  const std::string kFreeCom("\0\0", 2), k4Dos("\1\0" "4DOS\0", 7);
  for (const std::string& trailer : {kFreeCom, k4Dos}) {
    for (const Case& c : cases) {
      std::string what = std::string(c.name) + (trailer == kFreeCom ? " FreeCOM" : " 4DOS");
      Entries entries = {kComspec, "A=before"};
      if (*c.before) entries.push_back(std::string("RESULT=") + c.before);
      sim::Config config = WithMaster(entries);
      config.master_trailer.assign(trailer.begin(), trailer.end());
      Start(config);
      // Old bytes behind the trailer, as an interpreter leaves them.
      uint16_t end = static_cast<uint16_t>(Bytes(M().master_segment, 512).find(std::string("\0\0", 2)) + 1);
      for (uint16_t i = static_cast<uint16_t>(end + trailer.size()); i < 0x100; ++i) M().At(M().master_segment, i) = 'j';
      std::string before = WholeBlock(M().master_segment);
      SetVariable("RESULT", c.value);
      std::string expected = std::string(kComspec) + '\0' + "A=before" + '\0';
      if (*c.value) expected += std::string("RESULT=") + c.value + '\0';
      expected += std::string("\0\0\0", 3);
      std::string after = WholeBlock(M().master_segment);
      EXPECT_EQ(after.substr(0, expected.size()), expected) << what;
      EXPECT_EQ(after.substr(expected.size()), before.substr(expected.size())) << what;
      ExpectSound();
    }
  }
}

// An interpreter's block with no room for the count behind a new entry
// still takes the entry (the count of 0 goes only where it fits).
TEST(MasterEnvironmentTest, EntryThatLeavesNoRoomForTheCountIsWritten) {
  // 32 bytes holding "A=1", its NUL and the end: an entry of 26 characters
  // ends the block with its NUL and the terminating NUL.
  Start(WithMaster({"A=1"}, 2));
  std::string value(24, 'v');
  SetVariable("B", value.c_str());
  EXPECT_EQ(WholeBlock(M().master_segment), std::string("A=1\0B=", 6) + value + std::string("\0\0", 2));
  ExpectSound();
}

// The room test and the removal look at each block on its own.
TEST(MasterEnvironmentTest, EachInterpretersBlockIsWrittenOnItsOwn) {
  for (sim::Layout layout : {sim::Layout::kDos, sim::Layout::kDosBox, sim::Layout::kFreeDos}) {
    // The second interpreter's block is full to its last byte, the first
    // has room.
    sim::Config config = WithMaster({kComspec}, 4);
    config.layout = layout;
    config.second_interpreter = true;
    config.use_second_raw = true;
    const std::string full = std::string("X=") + std::string(35, 'x') + std::string("\0RESULT=7\0\0", 11);
    ASSERT_EQ(full.size(), 48u);
    config.second_raw.assign(full.begin(), full.end());
    config.second_paragraphs = 3;
    Start(config);
    SetVariable("RESULT", "8");
    SetVariable("B", "1");
    EXPECT_EQ(M().Entries(M().caller_segment), (Entries{"X=" + std::string(35, 'x'), "RESULT=8"}));
    EXPECT_EQ(M().Entries(M().master_segment), (Entries{kComspec, "RESULT=8", "B=1"}));
    // Removing what only one block holds leaves the other byte for byte.
    std::string first = WholeBlock(M().master_segment);
    SetVariable("X", "");
    EXPECT_EQ(M().Entries(M().caller_segment), Entries{"RESULT=8"});
    EXPECT_EQ(WholeBlock(M().master_segment), first);
    ExpectSound();
  }
}

// A block is written only where a control block in front names the process
// as its owner.
TEST(MasterEnvironmentTest, BlockOwnedBySomeoneElseIsNotWritten) {
  for (sim::Layout layout : {sim::Layout::kDos, sim::Layout::kDosBox, sim::Layout::kFreeDos}) {
    for (bool spoil_caller : {true, false}) {
      sim::Config config = WithMaster({kComspec});
      config.layout = layout;
      config.second_interpreter = true;
      Start(config);
      uint16_t spoiled = spoil_caller ? M().caller_segment : M().master_segment;
      uint16_t kept = spoil_caller ? M().master_segment : M().caller_segment;
      M().SetWord(static_cast<uint16_t>(spoiled - 1), dos::kBlockOwner, 0x0008);
      std::string before = WholeBlock(spoiled);
      SetVariable("RESULT", "1");
      EXPECT_EQ(WholeBlock(spoiled), before) << static_cast<int>(layout) << spoil_caller;
      EXPECT_EQ(M().Entries(kept), (Entries{kComspec, "RESULT=1"})) << static_cast<int>(layout) << spoil_caller;
      EXPECT_TRUE(M().violations.empty());
    }
  }
}

TEST(MasterEnvironmentTest, NoCredibleBlockMeansNoMasterWrite) {
  struct Case {
    const char* what;
    void (*spoil)();
  };
  const Case cases[] = {
      {"parent chain in a loop",
       [] { M().SetWord(M().interpreter_psp, dos::kPrefixParent, M().program_psp); }},
      {"parent outside any prefix", [] { M().SetWord(M().program_psp, dos::kPrefixParent, 0x9000); }},
      {"parent that names itself but is no prefix",
       [] {
         M().SetWord(0x9000, dos::kPrefixParent, 0x9000);
         M().SetWord(0x9000, dos::kPrefixEnvironment, M().master_segment);
         M().SetWord(M().program_psp, dos::kPrefixParent, 0x9000);
       }},
      // No control block behind the interpreter's prefix in this layout.
      {"environment word 0, nothing behind", [] { M().SetWord(M().interpreter_psp, dos::kPrefixEnvironment, 0); }},
      {"environment of size 0", [] { M().SetWord(static_cast<uint16_t>(M().master_segment - 1), dos::kBlockParagraphs, 0); }},
  };
  for (const Case& c : cases) {
    sim::Config config = WithMaster({kComspec});
    config.layout = sim::Layout::kDosBox;
    config.own_slack_paragraphs = 2;  // the own block need not move
    Start(config);
    c.spoil();
    std::vector<uint8_t> memory = M().memory;
    SetVariable("RESULT", "42");
    SetVariable("PATH", "");
    EXPECT_EQ(M().OwnVariable("RESULT"), "42") << c.what;
    EXPECT_TRUE(M().violations.empty()) << c.what;
    // Outside the own environment, which grew in place, no byte changed.
    uint32_t own_start = static_cast<uint32_t>(Own() - 1) << 4;
    for (uint32_t i = 0; i < memory.size(); ++i) {
      if (i >= own_start && i < own_start + 0x100) continue;
      if (memory[i] != M().memory[i]) {
        ADD_FAILURE() << c.what << ": byte " << std::hex << i << " changed";
        break;
      }
    }
  }
}

// A damaged memory control block ends the search for the interpreters: the
// block behind a damaged one is never taken, nor a loaded program's block
// that holds no prefix. What the walk found before, and only that, is
// written; a value that the caller's block did not take counts as not
// stored (the run ends with 251). The damage comes after start-up, whose
// shrink DOS refuses on a damaged chain.
TEST(MasterEnvironmentTest, DamagedChainEndsTheSearch) {
  struct Case {
    const char* what;
    sim::Layout layout;
    bool word_zero, second;
    void (*spoil)();
    bool in_caller;  // the second interpreter's block takes the value
  };
  const Case cases[] = {
      // The interpreter's environment word is 0: its block is behind the
      // interpreter's own, which a signature that is neither 'M' nor 'Z'
      // makes unreadable (its owner and size still name the block behind).
      {"DOS: the interpreter's block damaged, environment word 0", sim::Layout::kDos, true, false,
       [] { M().At(static_cast<uint16_t>(M().interpreter_psp - 1), dos::kBlockSignature) = 'X'; }, false},
      // A second interpreter that names itself as its parent: the first,
      // which its previous-prefix pointer names, has a damaged block, so the
      // second is the first one found; its own block takes the value.
      {"FreeDOS /C: the first interpreter's block damaged", sim::Layout::kFreeDos, false, true,
       [] { M().At(static_cast<uint16_t>(M().interpreter_psp - 1), dos::kBlockSignature) = 'm'; }, true},
      // The block of a loaded program that has lost its prefix: the walk
      // stops there and trusts nothing it found.
      {"FreeDOS /C: the first interpreter's prefix damaged", sim::Layout::kFreeDos, false, true,
       [] { M().SetWord(M().interpreter_psp, dos::kPrefixInt20, 0); }, false},
  };
  for (const Case& c : cases) {
    sim::Config config = WithMaster({kComspec});
    config.layout = c.layout;
    config.interpreter_environment_word_zero = c.word_zero;
    config.second_interpreter = c.second;
    Start(config);
    c.spoil();
    std::string first = WholeBlock(M().master_segment);
    std::string caller = WholeBlock(M().caller_segment);
    SetVariable("RESULT", "42");
    EXPECT_EQ(value_not_stored, !c.in_caller) << c.what;
    EXPECT_EQ(M().OwnVariable("RESULT"), "42") << c.what;
    // The first interpreter's block is never written: its chain is damaged.
    EXPECT_EQ(WholeBlock(M().master_segment), first) << c.what;
    if (c.in_caller) {
      EXPECT_EQ(M().CallerVariable("RESULT"), "42") << c.what;
    } else if (c.second) {
      EXPECT_EQ(WholeBlock(M().caller_segment), caller) << c.what;
    }
    // The machine's walk of the chain stops at the damage, so that the own
    // environment behind it no longer counts as the program's: only writes
    // there are allowed.
    uint32_t own_start = static_cast<uint32_t>(Own()) << 4;
    uint32_t own_end = own_start + (static_cast<uint32_t>(M().BlockSize(Own())) << 4);
    for (const sim::WriteViolation& v : M().violations)
      EXPECT_TRUE(v.address >= own_start && v.address < own_end) << c.what << std::hex << ": " << v.address;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The queue: the variables a call sets go into each block in one walk, with
// the outcome of setting them one after the other.

// What the variables left: the entries of every block, the count word
// behind each interpreter block's end, and whether a value went unstored.
// (Where the own block ends up and its size may differ: set one by one it
// is resized, and moved, for each entry in turn; queued, once, to what its
// entries need in the end.)
std::vector<std::string> Outcome() {
  std::vector<std::string> outcome;
  for (uint16_t segment : {Own(), M().master_segment, M().caller_segment}) {
    std::string line;
    for (const std::string& entry : M().Entries(segment)) line += entry + "|";
    outcome.push_back(line + (WellFormed(segment) ? "" : " not well formed"));
  }
  for (uint16_t segment : {M().master_segment, M().caller_segment}) {
    std::string bytes = WholeBlock(segment);
    size_t end = 0;
    while (end < bytes.size() && bytes[end] != 0) {
      size_t nul = bytes.find('\0', end);
      end = nul == std::string::npos ? bytes.size() : nul + 1;
    }
    outcome.push_back(end + 3 <= bytes.size() ? bytes.substr(end, 3) : "no room for the count");
  }
  outcome.push_back(value_not_stored ? "not stored" : "stored");
  return outcome;
}

// Random blocks (full ones, entries without "=", names twice, an entry cut
// off by the block's end, lower-case names), one interpreter or two, and
// calls of up to twenty variables of a few names, many of them again and
// again, with values long and short, and an own block that a neighbour may
// keep from growing: each call set one by one and queued gives the same
// entries, byte for byte, in every block. (With no memory to grow into at
// all, set one by one, each entry that needs more room than the block has
// at its moment is not stored; queued, those that fit the block as it is
// are, and the others count as not stored.)
TEST(VariableQueueTest, QueuedVariablesEndAsSetOneByOne) {
  std::mt19937 random(34);
  const char* const names[] = {"DOW", "dow", "DIR", "DISK", "RESULT", "STRING", "A", "PATH", "X"};
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto block = [&](size_t limit) {
    std::string bytes;
    int count = pick(10);
    for (int i = 0; i < count; ++i) {
      bytes += names[pick(9)];
      if (pick(5) != 0) bytes += "=" + std::string(static_cast<size_t>(pick(24)), static_cast<char>('a' + pick(26)));
      bytes.push_back(0);
    }
    if (pick(4) == 0) bytes += "CUT=";  // runs on to the block's end
    else bytes.push_back(0);
    if (bytes.size() > limit) bytes.resize(limit);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  for (int round = 0; round < 3000; ++round) {
    sim::Config config;
    config.master_paragraphs = static_cast<uint16_t>(1 + pick(8));
    config.use_master_raw = true;
    config.master_raw = block(config.master_paragraphs * 16u);
    config.second_interpreter = pick(2) == 0;
    if (config.second_interpreter) {
      config.second_paragraphs = static_cast<uint16_t>(1 + pick(8));
      config.use_second_raw = true;
      config.second_raw = block(config.second_paragraphs * 16u);
    }
    config.use_own_raw = pick(2) == 0;
    if (config.use_own_raw) config.own_raw = block(160);
    config.blocker_paragraphs = static_cast<uint16_t>(pick(3));
    // No name comes again after a variable of that name that gets an entry
    // (STATUS sets each of its names once, after the removals of its clear).
    std::vector<std::pair<std::string, std::string>> variables;
    int count = 1 + pick(20);
    for (int i = 0; i < count; ++i) {
      std::string name = names[pick(9)];
      std::string value = pick(3) == 0 ? "" : std::string(static_cast<size_t>(pick(40)), static_cast<char>('0' + pick(10)));
      bool set_before = false;
      for (const auto& earlier : variables)
        set_before = set_before || (!earlier.second.empty() && TextEqualIgnoreCase(earlier.first.c_str(), name.c_str()));
      if (!set_before) variables.emplace_back(name, value);
    }
    std::vector<std::string> outcomes[2];
    for (int queued = 0; queued < 2; ++queued) {
      Start(config);
      for (const auto& variable : variables) {
        if (queued) QueueVariable(variable.first.c_str(), variable.second.c_str());
        else SetVariable(variable.first.c_str(), variable.second.c_str());
      }
      if (queued) ApplyVariables();
      EXPECT_TRUE(M().violations.empty()) << "round " << round;
      outcomes[queued] = Outcome();
    }
    ASSERT_EQ(outcomes[1], outcomes[0]) << "round " << round;
  }
}
