// GETSTRING: the prompt, the typed line and the variable it lands in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace {

sim::Machine& M() { return sim::machine(); }

// Runs the tail with the keys typed; the master holds an old ANSWER and
// STRING so that removal shows.
sim::RunResult RunTyped(const std::string& tail, const std::string& keys) {
  sim::Config config = sim::WithTail(tail);
  config.master_entries = {"PATH=C:\\DOS", "ANSWER=old", "STRING=old"};
  config.master_paragraphs = 0x40;
  sim::Reset(config);
  sim::TypeKeys(keys);
  return sim::Run();
}

struct LineCase {
  const char* tail;
  std::string keys;
  std::string output;    // the prompt, the echo with its CR, the line feed
  const char* variable;  // where the line lands
  std::string value;     // "" = removed
  int code = 0;          // the exit code: 251 when the line was not stored
};

TEST(GetStringTest, PrintsThePromptAndStoresTheLine) {
  const std::string long_line(127, 'L');
  const LineCase cases[] = {
      {" getstring", "hello\r", "hello\r\n", "STRING", "hello"},
      {" getstring answer Your name?", "Bob\r", "Your name? Bob\r\n", "ANSWER", "Bob"},
      {" getstring answer x,y;z", "1\r", "x y z 1\r\n", "ANSWER", "1"},
      {" getstring answer \"two  blanks\"", "2\r", "two  blanks 2\r\n", "ANSWER", "2"},
      {" getstring \"\" Name:", "Al\r", "Name: Al\r\n", "STRING", "Al"},
      {" GetString answer", "  Mixed Case  \r", "  Mixed Case  \r\n", "ANSWER", "  Mixed Case  "},
      {" getstring answer \\#[1m", "x\r", "\x1b[1m x\r\n", "ANSWER", "x"},
      // Enter at once removes the variable.
      {" getstring answer Name?", "\r", "Name? \r\n", "ANSWER", ""},
      {" getstring", "\r", "\r\n", "STRING", ""},
      // Backspace takes a character back; DOS rubs it out on the screen.
      {" getstring answer", "Bx\bob\r", "Bx\b \bob\r\n", "ANSWER", "Bob"},
      // The line editor takes 127 characters and beeps at the 128th. With
      // its name such a line is longer than an entry may be: it is not
      // stored (exit code 251), and the old value is gone all the same.
      {" getstring answer", long_line + "\r", long_line + "\r\n", "ANSWER", "", 251},
      {" getstring answer", long_line + "M\r", long_line + "\a\r\n", "ANSWER", "", 251},
      // "ANSWER=" and 120 characters fill the entry buffer; one more does
      // not fit.
      {" getstring answer", std::string(120, 'v') + "\r", std::string(120, 'v') + "\r\n", "ANSWER",
       std::string(120, 'v')},
      {" getstring answer", std::string(121, 'v') + "\r", std::string(121, 'v') + "\r\n", "ANSWER", "", 251},
  };
  for (const LineCase& c : cases) {
    sim::RunResult r = RunTyped(c.tail, c.keys);
    EXPECT_TRUE(r.terminated) << c.tail;
    EXPECT_EQ(r.exit_code, c.code) << c.tail;
    EXPECT_EQ(r.output, c.output) << c.tail;
    EXPECT_EQ(M().MasterVariable(c.variable), c.value) << c.tail;
    EXPECT_EQ(M().OwnVariable(c.variable), c.value) << c.tail;
    EXPECT_TRUE(M().violations.empty()) << c.tail;
  }
}

// On a console that prints, the line DOS echoes lands on the screen behind
// the prompt, where the next output goes on: a backspace rubs out there
// too, and the CR of Enter goes back to the row's start before MAVO's line
// feed.
TEST(GetStringTest, TheEchoLandsOnTheScreen) {
  sim::Config config = sim::WithTail(" getstring answer Name?");
  config.console = sim::Console::kPrints;
  config.master_paragraphs = 0x40;
  sim::Reset(config);
  sim::TypeKeys("Bx\bob\r");
  sim::RunResult r = sim::Run();
  ASSERT_TRUE(r.terminated);
  EXPECT_EQ(sim::ScreenRow(0).substr(0, 12), "Name? Bob   ");
  EXPECT_EQ(sim::CursorPosition(), 1 << 8);
  EXPECT_EQ(M().MasterVariable("ANSWER"), "Bob");
}

TEST(GetStringTest, EveryPromptWordOfAFullTableIsPrintedOnce) {
  std::string tail = " getstring answer";
  std::string prompt;
  for (int k = 1; k <= 18; ++k) {
    tail += " w" + std::to_string(k);
    prompt += "w" + std::to_string(k) + " ";
  }
  sim::RunResult r = RunTyped(tail + " past the table", "ok\r");
  EXPECT_EQ(r.output, prompt + "ok\r\n");
  EXPECT_EQ(M().MasterVariable("ANSWER"), "ok");
}

TEST(GetStringTest, ExtendedKeysAddNothingToTheLine) {
  sim::Config config = sim::WithTail(" getstring");
  sim::Reset(config);
  sim::TypeKeys("a");
  sim::BiosKeys().push_back(0x3B00);  // F1
  sim::BiosKeys().push_back(0x4B00);  // cursor left
  sim::TypeKeys("b\r");
  sim::RunResult r = sim::Run();
  EXPECT_EQ(r.output, "ab\r\n");
  EXPECT_EQ(M().MasterVariable("STRING"), "ab");
}

// Where the line comes from: a redirected input is read from the file, not
// from the keyboard; at the keyboard DOS waits for a key that comes only
// after it has asked a while (as SENDKEY's pauses hold keys back).
TEST(GetStringTest, TheLineComesFromTheInputDosReads) {
  struct Source {
    const char* name;
    bool from_file;
    std::string file, typed;
    uint64_t arrives_after;  // 0: none arrives later
    std::string value;
  };
  const Source cases[] = {
      {"redirected input", true, "Ann\r\n", "Bob\r", 0, "Ann"},
      {"redirected input without a line end", true, "Ann", "Bob\r", 0, "Ann"},
      {"a key that comes late", false, "", "", 300, "Z"},
      {"a key after many questions", false, "", "", 4000, "Z"},
  };
  for (const Source& c : cases) {
    sim::Config config = sim::WithTail(" getstring answer");
    config.master_paragraphs = 0x40;
    config.input_from_file = c.from_file;
    config.input_file = c.file;
    sim::Reset(config);
    sim::TypeKeys(c.typed);
    if (c.arrives_after) {
      sim::KeyArrivesAfter(c.arrives_after, 'Z');
      sim::KeyArrivesAfter(c.arrives_after + 1, '\r');
    }
    sim::RunResult r = sim::Run();
    EXPECT_TRUE(r.terminated) << c.name;
    EXPECT_EQ(M().MasterVariable("ANSWER"), c.value) << c.name;
  }
}

TEST(GetStringTest, OnlyTheFirstLineIsRead) {
  sim::RunResult r = RunTyped(" getstring", "one\rtwo\r");
  EXPECT_EQ(r.output, "one\r\n");
  EXPECT_EQ(M().MasterVariable("STRING"), "one");
  EXPECT_EQ(sim::BiosKeys().size(), 4u);
}

}  // namespace
