// Exit codes: 0 when the action did its work, the failure's own code
// otherwise, and 251 whenever a value could not be stored, with the rest of
// the action's work done all the same.
#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "env/variable.h"
#include "main/dispatch.h"
#include "exit/exit.h"
#include "platform/sim/sim.h"
#include "platform/structures.h"
#include "tests/blocks.h"

namespace {

using Entries = std::vector<std::string>;

sim::Machine& M() { return sim::machine(); }

const char kComspec[] = "COMSPEC=C:\\COMMAND.COM";
const Entries kThirteen = {"DIR",      "DISK", "DISKSPACE", "DOM",    "DOW",   "EMMFREE", "EMMSTATUS",
                           "FILESIZE", "HOUR", "MINUTE",    "MONTH",  "SECOND", "YEAR"};

std::string Screen() {
  std::string rows;
  for (int row = 0; row < sim::kScreenRows; ++row) rows += sim::ScreenRow(row) + "\n";
  return rows;
}

const sim::Layout kLayouts[] = {sim::Layout::kDos, sim::Layout::kDosBox, sim::Layout::kFreeDos};

// ---------------------------------------------------------------------------
// Success

// What did its work ends with 0 on every layout, under one interpreter or
// two: an empty line read, a HOLD that a key ended, a STATUS value that is 0
// and a removal are no failures.
TEST(ExitCodeTest, EveryActionThatDidItsWorkEndsWithZero) {
  const struct {
    const char* tail;
    std::string keys;
  } cases[] = {
      {" box 2 2 10 40 1", ""},
      {" calc 6 * 7", ""},
      {" calc 0 * 7", ""},
      {" color white on blue clear", ""},
      {" getstring name Name?", "Ann\r"},
      {" getstring name Name?", "\r"},
      // GETKEY's time-out without a default: the variable removed, 0.
      {" getkey name yn 1", ""},
      {" hold 5 Waiting", "x"},
      {" hold 0", ""},
      {" locate 3 4", ""},
      {" say hello", ""},
      {" status dow", ""},
      {" status second", ""},
      {" status all", ""},
      {" status clear", ""},
      {" status clear dom", ""},
      {" sendkey ab PROG", ""},
  };
  for (sim::Layout layout : kLayouts) {
    for (bool second : {false, true}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " layout " + std::to_string(static_cast<int>(layout)) +
                     (second ? " under a second interpreter" : ""));
        sim::Config config = sim::WithTail(c.tail);
        config.layout = layout;
        config.second_interpreter = second;
        config.master_paragraphs = 0x40;
        config.second_paragraphs = 0x40;
        config.master_entries = {kComspec, "PATH=C:\\DOS", "NAME=old", "RESULT=old"};
        sim::Reset(config);
        sim::TypeKeys(c.keys);
        sim::programs().Add("C:\\PROG.COM");
        // A clock at a full minute: SECOND is 0.
        sim::SetClock(platform::Date{2027, 1, 2, 6}, 10, 20, 0);
        sim::RunResult r = sim::Run();
        EXPECT_TRUE(r.terminated);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_TRUE(M().violations.empty());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Failures that end the action

// Each failure ends with its own code, shows its message and changes
// nothing else: the environments stay byte for byte, and the screen, where
// the message goes to a file, keeps every cell.
TEST(ExitCodeTest, EachFailureEndsWithItsCodeAndChangesNothingElse) {
  const std::string usage = sim::Run(sim::WithTail(" nonsense")).output;
  const std::string range = sim::Run(sim::WithTail(" box 20 1 30 10 1")).output;
  const std::string complaint = sim::Run(sim::WithTail(" calc 2000000000 + 1")).output;
  ASSERT_NE(usage, range);
  ASSERT_NE(usage, complaint);
  const struct {
    const char* tail;
    int code;
    const std::string& output;
  } cases[] = {
      {"", 255, usage},
      {" boxx 1 1 5 5 1", 255, usage},
      {" \"\" say hi", 255, usage},
      {" box 1 1 5 5 9", 255, usage},
      {" color purple", 255, usage},
      {" sendkey ab", 255, usage},
      {" sendkey \"\" PROG", 255, usage},
      // GETKEY's default is no key of its list.
      {" getkey name yn 5 x", 255, usage},
      {" getkey name yn 0 \\27", 255, usage},
      {" box 20 1 30 10 1", 253, range},
      {" box 1 1 25 80 2", 253, range},
      {" calc 2000000000 + 1", 254, complaint},
      {" calc 1 * -1000000001", 254, complaint},
  };
  for (sim::Layout layout : kLayouts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.tail) + " layout " + std::to_string(static_cast<int>(layout)));
      sim::Config config = sim::WithTail(c.tail);
      config.layout = layout;
      config.second_interpreter = true;
      config.master_entries = {kComspec, "RESULT=old", "STRING=old"};
      sim::Reset(config);
      sim::programs().Add("C:\\PROG.COM");
      sim::FillScreen('#', 0x1E);
      std::string master = WholeBlock(M().master_segment), caller = WholeBlock(M().caller_segment);
      uint16_t own = M().program_environment;
      std::string own_bytes = WholeBlock(own), screen = Screen();
      sim::RunResult r = sim::Run();
      EXPECT_TRUE(r.terminated);
      EXPECT_EQ(r.exit_code, c.code);
      EXPECT_EQ(r.output, c.output);
      EXPECT_EQ(WholeBlock(M().master_segment), master);
      EXPECT_EQ(WholeBlock(M().caller_segment), caller);
      EXPECT_EQ(M().OwnEnvironmentSegment(), own);
      EXPECT_EQ(WholeBlock(own), own_bytes);
      EXPECT_EQ(Screen(), screen);
      EXPECT_TRUE(sim::programs().executions.empty());
    }
  }
}

// ---------------------------------------------------------------------------
// A value not stored

// Where a value cannot go: a block with no room, no memory for a larger own
// block, no interpreter's block found. Each storing action then ends with
// 251, its value where it fitted; a removal in a full block works.
struct StoreCase {
  const char* what;
  const char* tail;
  std::string keys;
  void (*configure)(sim::Config&);
  void (*spoil)();  // after Reset, or nullptr
  const char* name;             // the variable the action sets
  int code;
  // Where the value must be afterwards ("" where it must be absent).
  bool in_own, in_caller, in_first;
};

// The interpreter's block filled to its last byte: 22 + 9 bytes of entries
// and the terminating NUL.
std::vector<uint8_t> FullBlock() {
  std::string full = std::string("X=") + std::string(19, 'x') + std::string("\0Q=765432\0\0", 11);
  EXPECT_EQ(full.size(), 32u);
  return std::vector<uint8_t>(full.begin(), full.end());
}

void FullMaster(sim::Config& config) {
  config.use_master_raw = true;
  config.master_raw = FullBlock();
  config.master_paragraphs = 2;
}

void FullSecond(sim::Config& config) {
  config.second_interpreter = true;
  config.use_second_raw = true;
  config.second_raw = FullBlock();
  config.second_paragraphs = 2;
}

// The own block full to its last byte, a neighbour behind it and no memory
// to be had for a larger one.
void FullOwn(sim::Config& config) {
  config.use_own_raw = true;
  std::string own("X=0123456789ab\0\0", 16);
  config.own_raw.assign(own.begin(), own.end());
  config.blocker_paragraphs = 4;
}
void NoMemory() { M().fail_allocate = true; }

// Two interpreters, the first one's block full.
void FullFirst(sim::Config& config) {
  FullMaster(config);
  config.second_interpreter = true;
}

// No credible interpreter: the parents run in a loop.
void NoMaster() { M().SetWord(M().interpreter_psp, dos::kPrefixParent, M().program_psp); }

TEST(ExitCodeTest, AValueNotStoredEndsWith251AndTheRestIsDone) {
  auto none = [](sim::Config&) {};
  const StoreCase cases[] = {
      {"full master", " calc 6 * 7", "", FullMaster, nullptr, "RESULT", 251, true, false, false},
      {"full master", " getstring name", "Ann\r", FullMaster, nullptr, "NAME", 251, true, false, false},
      {"full master", " status dow", "", FullMaster, nullptr, "DOW", 251, true, false, false},
      // GETKEY's 251 takes the place of the key's place in the list.
      {"full master", " getkey name yn", "n", FullMaster, nullptr, "NAME", 251, true, false, false},
      {"full own", " getkey name yn", "n", FullOwn, NoMemory, "NAME", 251, false, true, true},
      {"full caller", " getkey name yn", "n", FullSecond, nullptr, "NAME", 251, true, false, true},
      {"full own", " calc 6 * 7", "", FullOwn, NoMemory, "RESULT", 251, false, true, true},
      {"full own", " getstring name", "Ann\r", FullOwn, NoMemory, "NAME", 251, false, true, true},
      {"full own", " status dow", "", FullOwn, NoMemory, "DOW", 251, false, true, true},
      // The own block moves when memory is to be had: no failure.
      {"own moves", " calc 6 * 7", "", FullOwn, nullptr, "RESULT", 0, true, true, true},
      // The second interpreter's block is full, the first's has room.
      {"full caller", " calc 6 * 7", "", FullSecond, nullptr, "RESULT", 251, true, false, true},
      {"full caller", " getstring name", "Ann\r", FullSecond, nullptr, "NAME", 251, true, false, true},
      {"full caller", " status dow", "", FullSecond, nullptr, "DOW", 251, true, false, true},
      // The first interpreter's block is full, the caller's has room.
      {"full first", " calc 6 * 7", "", FullFirst, nullptr, "RESULT", 251,
       true, true, false},
      {"no master", " calc 6 * 7", "", none, NoMaster, "RESULT", 251, true, false, false},
      {"no master", " status dow", "", none, NoMaster, "DOW", 251, true, false, false},
      // Removing always works: an empty line and STATUS clear in full
      // blocks.
      {"full master", " getstring q", "\r", FullMaster, nullptr, "Q", 0, false, false, false},
      {"full caller", " status clear", "", FullSecond, nullptr, "DOW", 0, false, false, false},
      {"no master", " getstring name", "\r", none, NoMaster, "NAME", 0, false, false, false},
      {"full master", " getkey q yn 1", "", FullMaster, nullptr, "Q", 0, false, false, false},
  };
  for (sim::Layout layout : kLayouts) {
    for (const StoreCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ":" + c.tail + " layout " + std::to_string(static_cast<int>(layout)));
      sim::Config config = sim::WithTail(c.tail);
      config.layout = layout;
      config.master_entries = {kComspec};
      c.configure(config);
      sim::Reset(config);
      if (c.spoil) c.spoil();
      sim::TypeKeys(c.keys);
      // A clock that gives DOW a value.
      sim::SetClock(platform::Date{2027, 1, 2, 6}, 10, 20, 30);
      sim::RunResult r = sim::Run();
      EXPECT_TRUE(r.terminated);
      EXPECT_EQ(r.exit_code, c.code);
      // GETSTRING still echoed the line.
      if (c.keys == "Ann\r") EXPECT_EQ(r.output, "Ann\r\n");
      EXPECT_EQ(M().OwnVariable(c.name) != "", c.in_own);
      bool two = M().caller_segment != M().master_segment;
      if (two) EXPECT_EQ(M().CallerVariable(c.name) != "", c.in_caller);
      if (c.spoil != NoMaster) EXPECT_EQ(M().MasterVariable(c.name) != "", two ? c.in_first : c.in_caller);
      EXPECT_TRUE(WellFormed(M().master_segment));
      EXPECT_TRUE(WellFormed(M().caller_segment));
      EXPECT_TRUE(WellFormed(M().OwnEnvironmentSegment()));
      EXPECT_TRUE(M().violations.empty());
    }
  }
}

// STATUS with several values stores what fits: the values that came first
// fill the interpreter's block, the rest are missing there, and every one is
// in the own block.
TEST(ExitCodeTest, StatusStoresWhatFitsAndEndsWith251) {
  sim::Config config = sim::WithTail(" status all");
  config.master_entries = {kComspec};
  config.master_paragraphs = 6;  // 96 bytes: room for a few values only
  sim::Reset(config);
  sim::SetClock(platform::Date{2027, 1, 2, 6}, 10, 20, 30);
  sim::RunResult r = sim::Run();
  EXPECT_EQ(r.exit_code, 251);
  int stored = 0;
  for (const std::string& name : kThirteen) {
    std::string own = M().OwnVariable(name), master = M().MasterVariable(name);
    EXPECT_NE(own, "") << name;
    if (master.empty()) continue;
    EXPECT_EQ(master, own) << name;
    ++stored;
  }
  EXPECT_GT(stored, 0);
  EXPECT_LT(stored, static_cast<int>(kThirteen.size()));
  EXPECT_TRUE(WellFormed(M().master_segment));
}

// ---------------------------------------------------------------------------
// The ends themselves

int EndOf(const std::function<void()>& end) {
  try {
    end();
  } catch (const sim::Terminated& terminated) {
    return terminated.code;
  }
  return -1;
}

// ExitProgram and ExitWith end with their code, or with 251 once a value
// could not be stored, whatever came after it; the usage screen too.
TEST(ExitCodeTest, EveryEndGives251AfterAValueNotStored) {
  const struct {
    const char* what;
    std::function<void()> end;
    int code;
  } ends[] = {
      {"ExitProgram", [] { ExitProgram(); }, 0},
      {"ExitWith(7)", [] { ExitWith(7); }, 7},
      {"ExitWith(1)", [] { ExitWith(1); }, 1},
      {"ExitWith(250)", [] { ExitWith(250); }, 250},
      {"ShowUsage", [] { ShowUsage(); }, 255},
  };
  for (const auto& e : ends) {
    for (bool lost : {false, true}) {
      SCOPED_TRACE(std::string(e.what) + (lost ? " after a value not stored" : ""));
      sim::Config config;
      if (lost) FullMaster(config);
      sim::Reset(config);
      StartUp();
      SetVariable("A", "1");
      // A later value that fits, and a removal, do not clear the failure.
      SetVariable("Q", "");
      EXPECT_EQ(EndOf(e.end), lost ? 251 : e.code);
    }
  }
}

}  // namespace
