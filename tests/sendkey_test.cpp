// SENDKEY: a child program run with the keys waiting for it, the tail it
// receives, and the feeder gone when MAVO ends.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "exit/exit.h"
#include "platform/sim/sim.h"
#include "system/feeder.h"

namespace {

// Each test prepares the global simulated machine with a command tail, registers child programs as
// callbacks, runs MAVO and inspects what the simulation recorded. A callback runs in the middle of
// sim::Run, so it is where the feeder can be seen at work; once Run returns, only its traces are
// left. Reset has to come before programs or typed keys are added, because it starts the machine
// afresh.
sim::Machine& M() { return sim::machine(); }

// True while interrupt 16h points at the simulated BIOS, so no feeder is hooked in front of it.
bool BiosIn() { return platform::SameFarPointer(M().Vector(0x16), sim::kBiosKeyboard); }

// Built from the iterators, so a leading count byte of zero does not end the string.
std::string TailOf(const sim::Execution& e) { return std::string(e.tail.begin(), e.tail.end()); }

// Runs the tail with PROG.COM in C:\ doing what the child does.
sim::RunResult RunWithChild(const std::string& tail, sim::Child child) {
  // A null child still counts as a program that can be found: its execution is recorded, but it
  // does nothing.
  sim::Reset(sim::WithTail(tail));
  sim::programs().Add("C:\\PROG.COM", std::move(child));
  return sim::Run();
}

TEST(SendKeyTest, WithoutKeysOrProgramTheUsageScreenShows) {
  for (const char* tail : {" sendkey", " sendkey abc", " sendkey \"\" prog", " sendkey abc \"\""}) {
    sim::RunResult r = RunWithChild(tail, nullptr);
    EXPECT_TRUE(r.terminated) << tail;
    EXPECT_EQ(r.exit_code, 255) << tail;
    EXPECT_EQ(r.output.substr(0, 4), "\x1b[2J") << tail;
    EXPECT_TRUE(sim::programs().executions.empty()) << tail;
    EXPECT_TRUE(platform::SameFarPointer(PreviousHandler, platform::FarPointer{0, 0})) << tail << ": never installed";
    EXPECT_TRUE(BiosIn()) << tail;
  }
}

TEST(SendKeyTest, TheChildGetsTheArgumentsJoinedWithSingleBlanks) {
  struct Case {
    const char* tail;
    std::string child_tail;  // count, text, CR
  };
  // The count leaves out the CR: " x y" is 4. Six arguments after the program get through and the
  // seventh is dropped, giving 0Ch; an empty argument still contributes its blank.
  const Case cases[] = {
      {" sendkey abc prog", std::string("\x00\r", 2)},
      {" sendkey abc prog x y", "\x04 x y\r"},
      {" sendkey abc prog x,,y;\tz", "\x06 x y z\r"},
      {" sendkey abc prog \"a b\"", "\x04 a b\r"},
      {" sendkey abc prog 1 2 3 4 5 6 7", "\x0C 1 2 3 4 5 6\r"},
      {" sendkey abc prog \"\" x", "\x03  x\r"},
      {" sendkey abc prog a:letter.txt b", "\x0F a:letter.txt b\r"},
  };
  for (const Case& c : cases) {
    sim::RunResult r = RunWithChild(c.tail, nullptr);
    EXPECT_TRUE(r.terminated) << c.tail;
    EXPECT_EQ(r.exit_code, 0) << c.tail;
    EXPECT_EQ(r.output, "") << c.tail;
    // ASSERT, since the next line indexes the first execution.
    ASSERT_EQ(sim::programs().executions.size(), 1u) << c.tail;
    const sim::Execution& e = sim::programs().executions[0];
    EXPECT_EQ(e.path, "prog.com") << c.tail;
    EXPECT_EQ(TailOf(e), c.child_tail) << c.tail;
    EXPECT_EQ(e.environment, M().OwnEnvironmentSegment());
  }
  // This is the last case's run, still recorded because no Reset followed it. A case appended to
  // the table would change what the FCB checks see.
  const sim::Execution& e = sim::programs().executions[0];
  // Drive byte 1 is A:, then the name padded to eight characters and the extension to three.
  EXPECT_EQ(std::string(e.fcb1.begin(), e.fcb1.begin() + 12), "\x01LETTER  TXT");
  // Drive byte 0 is the default drive; the explicit length keeps that leading zero in the string.
  EXPECT_EQ(std::string(e.fcb2.begin(), e.fcb2.begin() + 12), std::string("\0B          ", 12));
}

TEST(SendKeyTest, TheChildReadsTheKeysAndThenTheKeyboard) {
  std::vector<uint16_t> keys;
  // A backslash and a decimal number give the whole key word: 283 is 011Bh and 15104 is 3B00h.
  sim::Reset(sim::WithTail(" sendkey a\\283\\15104 prog"));
  sim::TypeKeys("z");
  sim::programs().Add("C:\\PROG.COM", [&](const sim::Execution&) {
    // Three reads use up the fed keys; the fourth must fall through to the "z" waiting in the
    // BIOS.
    for (int i = 0; i < 4; ++i) keys.push_back(sim::KeyboardService(0x10));
  });
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x61, 0x011B, 0x3B00, 'z'}));
  EXPECT_TRUE(BiosIn());
}

TEST(SendKeyTest, DosLineInputReadsTheKeys) {
  std::string line;
  sim::RunResult r = RunWithChild(" sendkey Bob\\13 prog", [&](const sim::Execution&) {
    // The first byte is the room offered to DOS, which returns the length in the second and the
    // text after it. The fed 13 ends the line and is not counted.
    uint8_t buffer[2 + 128] = {128};
    platform::BufferedKeyboardInput(buffer);
    line.assign(reinterpret_cast<char*>(buffer + 2), buffer[1]);
  });
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(line, "Bob");
  EXPECT_TRUE(BiosIn());
}

TEST(SendKeyTest, AChildThatPollsSeesThePause) {
  std::vector<uint16_t> keys;
  int checks = 0;
  sim::RunResult r = RunWithChild(" sendkey a\\300b prog", [&](const sim::Execution&) {
    for (int k = 0; k < 2; ++k) {
      // The poll sets this before the right side of the comma tests it, so the loop counts only
      // polls that found no key.
      bool none = true;
      while (sim::KeyboardService(0x01, &none), none) ++checks;
      keys.push_back(sim::KeyboardService(0x00));
    }
  });
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x61, 0x62}));
  // The 300 never arrives as a key; it shows only as empty polls, counted over both waits.
  EXPECT_EQ(checks, 256);
}

TEST(SendKeyTest, KeysLeftUnreadAreDropped) {
  uint16_t first = 0;
  sim::Reset(sim::WithTail(" sendkey abc prog"));
  sim::TypeKeys("z");
  sim::programs().Add("C:\\PROG.COM", [&](const sim::Execution&) { first = sim::KeyboardService(0x00); });
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(first, 0x61);
  EXPECT_TRUE(BiosIn());
  // The child took only "a". The unread "b" and "c" must not spill into the BIOS buffer, which
  // still holds just the typed key.
  EXPECT_EQ(sim::BiosKeys(), std::vector<uint16_t>{'z'});
}

TEST(SendKeyTest, AProgramNotFoundGoesToTheInterpreterWithTheKeys) {
  std::string tail;
  uint16_t key = 0;
  sim::Reset(sim::WithTail(" sendkey y mybatch x"));
  // Only the interpreter is registered, so looking for mybatch as a program fails first.
  sim::programs().Add("C:\\COMMAND.COM", [&](const sim::Execution& e) {
    tail = TailOf(e);
    key = sim::KeyboardService(0x00);
  });
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(r.exit_code, 0);
  // 0Dh is the length of "/C mybatch  x", 13 characters. One blank follows the name and the other
  // begins the joined arguments.
  EXPECT_EQ(tail, "\x0D/C mybatch  x\r");
  EXPECT_EQ(key, 'y');
  EXPECT_TRUE(BiosIn());
}

// While the child runs, the program's Ctrl-C and critical-error entries
// stand in front of the interpreter's, so that however DOS ends the program
// the feeder goes out first; the keyboard vector goes to the feeder last.
// Afterwards every vector is as before.
TEST(SendKeyTest, TheBreakEntriesAreInWhileTheChildRunsAndEveryVectorIsBackAfterwards) {
  std::vector<platform::FarPointer> seen;
  platform::FarPointer dos = M().Vector(0x21);
  sim::RunResult r = RunWithChild(" sendkey ab prog", [&seen](const sim::Execution&) {
    for (uint8_t number : {0x16, 0x23, 0x24, 0x21}) seen.push_back(M().Vector(number));
  });
  EXPECT_TRUE(r.terminated);
  EXPECT_FALSE(M().stayed_resident);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(platform::SameFarPointer(seen[0], platform::FeederEntryAddress()));
  EXPECT_TRUE(platform::SameFarPointer(seen[1], platform::BreakEntryAddress()));
  EXPECT_TRUE(platform::SameFarPointer(seen[2], platform::CriticalErrorEntryAddress()));
  EXPECT_TRUE(platform::SameFarPointer(seen[3], platform::DosEntryAddress()));
  EXPECT_TRUE(BiosIn());
  EXPECT_TRUE(platform::SameFarPointer(M().Vector(0x21), dos));
  EXPECT_TRUE(platform::SameFarPointer(M().Vector(0x23), sim::kInterpreterBreak));
  EXPECT_TRUE(platform::SameFarPointer(M().Vector(0x24), sim::kInterpreterCriticalError));
}

TEST(SendKeyTest, ADriveNameChangesTheDriveAndTheFeederStaysOut) {
  sim::Reset(sim::WithTail(" sendkey \\13 a:"));
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(r.exit_code, 0);
  // Disks count from zero, so 0 is A:.
  EXPECT_EQ(platform::GetCurrentDisk(), 0);
  EXPECT_TRUE(sim::programs().executions.empty());
  EXPECT_TRUE(platform::SameFarPointer(PreviousHandler, platform::FarPointer{0, 0})) << "it was never installed";
  EXPECT_TRUE(BiosIn());
}

TEST(SendKeyTest, NothingRunsAnywhereAndTheExitCodeSaysSo) {
  sim::Config config = sim::WithTail(" sendkey abc nowhere");
  config.master_entries = {"PATH=C:\\DOS"};
  sim::RunResult r = sim::Run(config);
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(r.exit_code, kNoProgramExitCode);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(sim::files().searched, (std::vector<std::string>{"nowhere.com", "nowhere.exe", "C:\\DOS\\nowhere.com",
                                                             "C:\\DOS\\nowhere.exe"}));
  // COMSPEC is not set: no interpreter runs either.
  EXPECT_TRUE(sim::programs().executions.empty());
  EXPECT_TRUE(BiosIn());
}

// A child that empties the keyboard with DOS's flush (function 0Ch) before
// it reads still gets the fed key: the flush's check finds none, as it
// would before a typist types at the prompt. Every flush does so, and the
// flush's checks do not count towards a pause. Once the keys have run out,
// DOS's flush works on the keyboard as ever.
TEST(SendKeyTest, AFlushBeforeTheReadLeavesTheFedKey) {
  struct Case {
    const char* what;
    const char* keys;
    const char* typed;  // in the BIOS buffer before the run
    std::vector<char> steps;  // f flush, r read, p checks until a key, recorded as '0' + count / 256
    std::vector<uint16_t> got;
  };
  const Case cases[] = {
      {"a flush, then the read", "y", "", {'f', 'r'}, {'y'}},
      {"a flush before every key", "abc", "", {'f', 'r', 'f', 'r', 'f', 'r'}, {'a', 'b', 'c'}},
      {"two flushes in a row", "ab", "", {'f', 'f', 'r', 'r'}, {'a', 'b'}},
      {"a flush in a pause", "a\\300b", "", {'r', 'f', 'p', 'r'}, {'a', 256, 'b'}},
      {"the keyboard's own key after the fed ones", "a", "z", {'r', 'f', 'p'}, {'a', 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> got;
    sim::Reset(sim::WithTail(std::string(" sendkey ") + c.keys + " prog"));
    sim::TypeKeys(c.typed);
    sim::programs().Add("C:\\PROG.COM", [&](const sim::Execution&) {
      for (char step : c.steps) {
        if (step == 'f') sim::FlushKeyboard();
        if (step == 'r') got.push_back(sim::KeyboardService(0x00));
        if (step == 'p') {
          uint16_t checks = 0;
          bool none = true;
          while (checks < 1000 && (sim::KeyboardService(0x01, &none), none)) ++checks;
          got.push_back(checks == 1000 ? 0 : checks);
        }
      }
    });
    sim::RunResult r = sim::Run();
    EXPECT_TRUE(r.terminated) << c.what;
    EXPECT_EQ(got, c.got) << c.what;
    EXPECT_TRUE(BiosIn()) << c.what;
  }
}

// A resident program that the child leaves in front of one of the hooks
// still passes requests on into MAVO's memory: MAVO then ends with function
// 31h and keeps its resident part, with the child's code. A hook the
// feeder had already taken out when the keys ran out lets it end as usual.
TEST(SendKeyTest, AHandlerLeftInFrontOfAHookKeepsTheResidentPart) {
  const platform::FarPointer kOther = {0x0100, 0x9000};
  struct Case {
    const char* what;
    const char* keys;
    uint8_t vector;  // the child points it at another handler
    int reads;       // before that
    bool stays;
  };
  const Case cases[] = {
      {"keyboard, keys left", "abc", 0x16, 1, true},
      {"DOS, keys left", "abc", 0x21, 1, true},
      {"DOS, keys used up", "a", 0x21, 1, false},
      {"keyboard, keys used up", "a", 0x16, 1, false},
      {"a vector of no hook", "abc", 0x10, 0, false},
  };
  for (const Case& c : cases) {
    sim::Reset(sim::WithTail(std::string(" sendkey ") + c.keys + " prog"));
    sim::InstallKeyboardHandler(kOther, [](uint8_t, bool*) -> uint16_t { return 0; });
    sim::programs().Add("C:\\PROG.COM", [&](const sim::Execution&) {
      for (int i = 0; i < c.reads; ++i) sim::KeyboardService(0x00);
      M().SetVector(c.vector, kOther);
    }, 7);
    sim::RunResult r = sim::Run();
    EXPECT_TRUE(r.terminated) << c.what;
    EXPECT_EQ(r.exit_code, 7) << c.what;
    EXPECT_EQ(M().stayed_resident, c.stays) << c.what;
    EXPECT_TRUE(platform::SameFarPointer(M().Vector(c.vector), kOther)) << c.what << ": the chain stays";
  }
}

// SENDKEY ends with the return code of the program that ran: a candidate,
// or the interpreter that got the name; with kNoProgramExitCode when none
// ran. A drive name runs nothing and ends with 0.
TEST(SendKeyTest, TheExitCodeIsThatOfTheProgramThatRan) {
  struct Case {
    const char* what;
    const char* tail;
    std::vector<std::pair<const char*, uint8_t>> programs;  // path, return code
    std::vector<const char*> damaged;
    uint8_t code;
  };
  const Case cases[] = {
      {"a child that ends with 0", " sendkey k prog", {{"C:\\PROG.COM", 0}}, {}, 0},
      {"a child's answer", " sendkey n prog", {{"C:\\PROG.COM", 2}}, {}, 2},
      {"the highest code", " sendkey n prog", {{"C:\\DOS\\PROG.EXE", 255}}, {}, 255},
      {"a child that ends with SENDKEY's own code", " sendkey n prog", {{"C:\\PROG.COM", 252}}, {}, 252},
      {"the candidate that runs after one that does not load", " sendkey k prog",
       {{"C:\\DOS\\PROG.COM", 6}}, {"C:\\PROG.COM"}, 6},
      {"the interpreter, for a name that is no program", " sendkey k mybatch", {{"C:\\COMMAND.COM", 1}}, {}, 1},
      {"the interpreter after a candidate that does not load", " sendkey k prog", {{"C:\\COMMAND.COM", 4}},
       {"C:\\PROG.COM"}, 4},
      {"no candidate and no interpreter on the disk", " sendkey k mybatch", {}, {}, kNoProgramExitCode},
      {"only a candidate that does not load", " sendkey k prog", {}, {"C:\\PROG.EXE"}, kNoProgramExitCode},
      {"a drive name", " sendkey k a:", {{"C:\\COMMAND.COM", 3}}, {}, 0},
  };
  for (const Case& c : cases) {
    sim::Reset(sim::WithTail(c.tail));
    for (const auto& program : c.programs) sim::programs().Add(program.first, nullptr, program.second);
    for (const char* path : c.damaged) sim::programs().AddDamaged(path);
    sim::RunResult r = sim::Run();
    EXPECT_TRUE(r.terminated) << c.what;
    EXPECT_EQ(r.exit_code, c.code) << c.what;
    EXPECT_TRUE(BiosIn()) << c.what;
  }
}

// A child that decides its code while it runs (the differential's stands
// for a program run elsewhere) ends with that code, in that run only.
TEST(SendKeyTest, AChildMayDecideItsReturnCodeWhileItRuns) {
  sim::Reset(sim::WithTail(" sendkey k prog"));
  sim::programs().Add("C:\\PROG.COM", [](const sim::Execution&) { sim::programs().child_return_code = 9; }, 2);
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(r.exit_code, 9);
  sim::Reset(sim::WithTail(" sendkey k prog"));
  sim::programs().Add("C:\\PROG.COM", nullptr, 2);
  EXPECT_EQ(sim::Run().exit_code, 2);
}

// DOS reads a name as its 8.3 form, the file search and program execution
// alike: "PROGRAM COM " with ".com" added is PROGRAM.COM to both, so that is
// the program that runs.
TEST(SendKeyTest, ANameDosCutsToAProgramsNameRunsThatProgram) {
  // The quotes keep the blanks inside a single argument.
  sim::Reset(sim::WithTail(" sendkey x \"PROGRAM COM \""));
  bool ran = false;
  sim::programs().Add("C:\\PROGRAM.COM", [&](const sim::Execution&) { ran = true; });
  sim::RunResult r = sim::Run();
  EXPECT_FALSE(r.crashed);
  EXPECT_TRUE(r.terminated);
  EXPECT_TRUE(ran);
}

}  // namespace
