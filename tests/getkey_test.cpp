// GETKEY: the key of a list it waits for, the variable it lands in, the
// exit code that tells its place, the time limit with its default, and keys
// from a redirected standard input.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace {

sim::Machine& M() { return sim::machine(); }

// The master holds an old KEY and ANS, so that a removal shows.
sim::Config Config(const std::string& tail) {
  sim::Config config = sim::WithTail(tail);
  config.master_entries = {"PATH=C:\\DOS", "KEY=old", "ANS=old"};
  config.master_paragraphs = 0x40;
  return config;
}

struct KeyCase {
  const char* tail;
  std::vector<uint16_t> keys;  // in the BIOS buffer before the run
  uint8_t exit_code;           // the key's place in the list
  const char* variable;
  std::string value;           // "" = removed
  std::string output;          // the prompt and a bell for each key not in the list
};

void Check(const KeyCase& c, const sim::RunResult& r) {
  EXPECT_TRUE(r.terminated) << c.tail;
  EXPECT_EQ(r.exit_code, c.exit_code) << c.tail;
  EXPECT_EQ(r.output, c.output) << c.tail;
  EXPECT_EQ(M().MasterVariable(c.variable), c.value) << c.tail;
  EXPECT_EQ(M().OwnVariable(c.variable), c.value) << c.tail;
  EXPECT_TRUE(M().violations.empty()) << c.tail;
}

constexpr uint16_t kEscape = 0x011B, kEnter = 0x1C0D, kF1 = 0x3B00, kF10 = 0x4400, kCursorUp = 0x4800;

TEST(GetKeyTest, TheKeysPlaceInTheListIsTheExitCode) {
  const KeyCase cases[] = {
      // Each key of the list in either case; the variable holds it as the
      // list writes it.
      {" getkey ANS yNq", {'y'}, 1, "ANS", "y", ""},
      {" getkey ANS yNq", {'Y'}, 1, "ANS", "y", ""},
      {" getkey ANS yNq", {'n'}, 2, "ANS", "N", ""},
      {" getkey ANS yNq", {'N'}, 2, "ANS", "N", ""},
      {" getkey ANS yNq", {'q'}, 3, "ANS", "q", ""},
      {" getkey ANS yNq", {'Q'}, 3, "ANS", "q", ""},
      {" GETKEY ans 123", {'3'}, 3, "ANS", "3", ""},
      // Keys not in the list: a bell each, and the wait goes on.
      {" getkey ANS yn", {'x', '7', kEscape, 'n'}, 2, "ANS", "n", "\a\a\a"},
      {" getkey ANS yn", {kF1, 'y'}, 1, "ANS", "y", "\a"},
      // The variable: KEY when none is named, or the name is "".
      {" getkey", {'z'}, 1, "KEY", "z", ""},
      {" getkey \"\" ab", {'B'}, 2, "KEY", "b", ""},
      {" getkey \"\" \"\" \"\" \"\" Pick one", {'!'}, 1, "KEY", "!", "Pick one "},
      // Any key: the variable holds it as typed; a key without a printable
      // character as its code in the key notation.
      {" getkey ANS", {'A'}, 1, "ANS", "A", ""},
      {" getkey ANS \"\"", {kEscape}, 1, "ANS", "\\27", ""},
      {" getkey ANS", {kEnter}, 1, "ANS", "\\13", ""},
      {" getkey ANS", {kF1}, 1, "ANS", "\\15104", ""},
      {" getkey ANS", {' '}, 1, "ANS", " ", ""},
      // Key codes in the list: by character where the key has one (Escape's
      // full code \283 is the key of \27), else by scan code; the variable
      // holds the code as the list writes it.
      {" getkey ANS \\27\\15104y", {kEscape}, 1, "ANS", "\\27", ""},
      {" getkey ANS \\27\\15104y", {kF1}, 2, "ANS", "\\15104", ""},
      {" getkey ANS \\27\\15104y", {'Y'}, 3, "ANS", "y", ""},
      {" getkey ANS \\283\\13", {kEscape}, 1, "ANS", "\\283", ""},
      {" getkey ANS \\283\\13", {kEnter}, 2, "ANS", "\\13", ""},
      {" getkey ANS \\15104\\17408", {kF10}, 2, "ANS", "\\17408", ""},
      {" getkey ANS \\15104\\17408", {kCursorUp, kF1}, 1, "ANS", "\\15104", "\a"},
      // A code for a printable character is that character; a backslash
      // is written twice.
      {" getkey ANS \\65\\\\", {'a'}, 1, "ANS", "A", ""},
      {" getkey ANS \\65\\\\", {'\\'}, 2, "ANS", "\\", ""},
      // The first of two equal entries counts.
      {" getkey ANS aBa", {'A'}, 1, "ANS", "a", ""},
      {" getkey ANS aBb", {'b'}, 2, "ANS", "B", ""},
      // The prompt words, each with one blank behind, as GETSTRING prints
      // them.
      {" getkey ANS yn 0 \"\" Continue,(y/n)?", {'y'}, 1, "ANS", "y", "Continue (y/n)? "},
  };
  for (const KeyCase& c : cases) {
    sim::Reset(Config(c.tail));
    sim::BiosKeys() = c.keys;
    sim::RunResult r = sim::Run();
    Check(c, r);
    EXPECT_TRUE(sim::BiosKeys().empty()) << c.tail << ": each key read once";
  }
}

// The time limit counts changes of the clock's seconds field as HOLD does;
// when it runs out, the default counts as if typed, or the variable goes.
TEST(GetKeyTest, TheTimeLimitGivesTheDefaultOrRemovesTheVariable) {
  struct Case {
    KeyCase key;
    std::vector<uint8_t> seconds;  // one per clock reading
    uint64_t readings;
  };
  const Case cases[] = {
      {{" getkey ANS yn 2 n", {}, 2, "ANS", "n", ""}, {5, 5, 6, 6, 7}, 5},
      {{" getkey ANS yn 2 N Wait", {}, 2, "ANS", "n", "Wait "}, {5, 6, 7}, 3},
      {{" getkey ANS yn 1", {}, 0, "ANS", "", ""}, {58, 58, 59}, 3},
      {{" getkey ANS yn 3", {}, 0, "ANS", "", ""}, {58, 59, 0, 1}, 4},
      // Modulo 65,536, as HOLD counts: one change.
      {{" getkey ANS yn 65537 y", {}, 1, "ANS", "y", ""}, {3, 3, 4}, 3},
      // A default in the key notation; with an empty list any default.
      {{" getkey ANS yn\\27 1 \\283", {}, 3, "ANS", "\\27", ""}, {1, 2}, 2},
      {{" getkey ANS \"\" 1 x", {}, 1, "ANS", "x", ""}, {1, 2}, 2},
      {{" getkey \"\" \"\" 1", {}, 0, "KEY", "", ""}, {1, 2}, 2},
      // The largest code is a default like any other.
      {{" getkey ANS \\255 1 \\65535", {}, 1, "ANS", "\xff", ""}, {1, 2}, 2},
      {{" getkey ANS \"\" 1 \\65535", {}, 1, "ANS", "\\65535", ""}, {1, 2}, 2},
  };
  for (const Case& c : cases) {
    sim::Reset(Config(c.key.tail));
    sim::ScriptSeconds(c.seconds);
    sim::RunResult r = sim::Run();
    Check(c.key, r);
    EXPECT_EQ(sim::TimeReadings(), c.readings) << c.key.tail;
  }
}

TEST(GetKeyTest, AKeyInTimeIsTakenAndAWrongOneDoesNotRestartTheCount) {
  // Waiting before the run: the clock is read once, the key taken.
  sim::Reset(Config(" getkey ANS yn 30 n"));
  sim::TypeKeys("y");
  sim::RunResult r = sim::Run();
  Check({"waiting", {}, 1, "ANS", "y", ""}, r);
  EXPECT_EQ(sim::TimeReadings(), 1u);

  // Typed during the wait.
  sim::Reset(Config(" getkey ANS yn 30"));
  sim::KeyArrivesAfter(10, 'N');
  r = sim::Run();
  Check({"typed", {}, 2, "ANS", "n", ""}, r);

  // A wrong key after the first change: one change is left, not two.
  sim::Reset(Config(" getkey ANS yn 2 y"));
  sim::ScriptSeconds({10, 11, 11, 12});
  sim::KeyArrivesAfter(2, 'x');
  r = sim::Run();
  Check({"wrong", {}, 1, "ANS", "y", "\a"}, r);
  EXPECT_EQ(sim::TimeReadings(), 4u);
}

TEST(GetKeyTest, ADefaultThatIsNotAKeyOfTheListShowsTheUsageScreen) {
  const char* const tails[] = {" getkey ANS yn 5 x", " getkey ANS yn 0 \\27", " getkey ANS \\27 5 \\15104"};
  for (const char* tail : tails) {
    sim::Reset(Config(tail));
    sim::TypeKeys("y");
    sim::RunResult r = sim::Run();
    EXPECT_TRUE(r.terminated) << tail;
    EXPECT_EQ(r.exit_code, 255) << tail;
    EXPECT_EQ(r.output.substr(0, 4), "\x1b[2J") << tail;
    EXPECT_NE(r.output.find("GETKEY"), std::string::npos) << tail;
    EXPECT_EQ(M().MasterVariable("ANS"), "old") << tail;
    EXPECT_EQ(sim::BiosKeys().size(), 1u) << tail << ": no key read";
  }
}

// Redirected input: the file's first byte that is in the list; a file
// without one counts as a time-out. The keyboard is not read.
TEST(GetKeyTest, RedirectedInputTakesTheFilesFirstKeyOfTheList) {
  struct Case {
    KeyCase key;
    std::string file;
  };
  const Case cases[] = {
      {{" getkey ANS yn", {}, 2, "ANS", "n", "\a\a"}, "x\rN\r\n"},
      {{" getkey ANS yn", {}, 1, "ANS", "y", ""}, "y"},
      {{" getkey", {}, 1, "KEY", "Q", ""}, "Q\r\n"},
      {{" getkey ANS yn 0 n", {}, 2, "ANS", "n", "\a\a"}, "ab"},
      {{" getkey ANS yn", {}, 0, "ANS", "", ""}, ""},
      {{" getkey ANS yn 5 y", {}, 1, "ANS", "y", ""}, ""},
      {{" getkey ANS yn", {}, 0, "ANS", "", "\a\a\a"}, "abc"},
  };
  for (const Case& c : cases) {
    sim::Config config = Config(c.key.tail);
    config.input_from_file = true;
    config.input_file = c.file;
    sim::Reset(config);
    sim::TypeKeys("y");
    sim::RunResult r = sim::Run();
    Check(c.key, r);
    EXPECT_EQ(sim::BiosKeys().size(), 1u) << c.key.tail;
    // A file never waits: the clock is read at most once, when the count
    // starts.
    EXPECT_LE(sim::TimeReadings(), 1u) << c.key.tail;
  }
}

// Ctrl-C during the wait, with or without a time limit: DOS's own check
// takes it and the interpreter's handler ends the program; the variable
// keeps its old value.
TEST(GetKeyTest, CtrlCEndsTheWaitAsDosDecides) {
  const char* const tails[] = {" getkey ANS yn", " getkey ANS yn 30 y"};
  for (const char* tail : tails) {
    sim::Reset(Config(tail));
    sim::BiosKeys() = {'x', 0x2E03, 'y'};
    sim::RunResult r = sim::Run();
    EXPECT_TRUE(r.terminated) << tail;
    EXPECT_TRUE(M().ended_by_ctrl_c) << tail;
    EXPECT_EQ(r.output, "\a^C\r\n") << tail;
    EXPECT_EQ(M().MasterVariable("ANS"), "old") << tail;
    EXPECT_EQ(sim::BiosKeys(), std::vector<uint16_t>{'y'}) << tail;
  }
}

}  // namespace
