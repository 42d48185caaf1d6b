// The console path: what reaches a file or a console driver, and what the
// program draws itself where the console prints escape sequences as
// characters.
#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace {

using sim::Console;

const std::string kEsc = "\x1b";

struct Outcome {
  sim::RunResult result;
  std::vector<std::string> faults;
};

// Runs the tail with standard output on the console of that kind; prepare
// changes the machine after Reset (the screen, the cursor).
// The run must end with the exit code: 0, or 255 for the usage screen.
Outcome RunOn(Console console, const std::string& tail, const std::function<void()>& prepare = nullptr,
              int code = 0) {
  sim::Config config = sim::WithTail(tail);
  config.console = console;
  sim::Reset(config);
  if (prepare) prepare();
  Outcome run{sim::Run(), {}};
  run.faults = sim::machine().video_faults;
  EXPECT_TRUE(run.result.terminated) << tail;
  EXPECT_EQ(run.result.exit_code, code) << tail;
  EXPECT_TRUE(run.faults.empty()) << tail << ": " << (run.faults.empty() ? "" : run.faults[0]);
  EXPECT_TRUE(sim::machine().violations.empty()) << tail;
  return run;
}

std::string Attributes(int row, int column, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char hex[3];
    snprintf(hex, sizeof hex, "%02X", sim::Cell(row, column + i) >> 8);
    text += hex;
  }
  return text;
}

std::string Text(int row, int column, int count) { return sim::ScreenRow(row).substr(column, count); }

std::string Repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

uint16_t At(int row, int column) { return static_cast<uint16_t>(row << 8 | column); }

// ---------------------------------------------------------------------------
// Which way the bytes go

TEST(ConsoleKindTest, OnlyAConsoleThatPrintsIsDrawnOn) {
  const std::string tail = " say \"hi\\#[1;31mX\"";
  const std::string bytes = "hi" + kEsc + "[1;31mX";
  const struct {
    Console console;
    std::string output;  // what went through DOS
    bool drawn;
  } cases[] = {
      {Console::kFile, bytes, false},
      {Console::kDriver, bytes, false},
      // The test sequence goes to the console first, which moves the cursor
      // one cell right and back.
      {Console::kInterprets, kEsc + "[C" + bytes, false},
      // Only the test's ESC: the console printed it, and the program drew the
      // rest itself.
      {Console::kPrints, kEsc, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.console));
    Outcome run = RunOn(c.console, tail);
    EXPECT_EQ(run.result.output, c.output);
    EXPECT_EQ(Text(0, 0, 4), c.drawn ? "hiX " : "    ");
    EXPECT_EQ(Attributes(0, 0, 4), c.drawn ? "07070C07" : "07070707");
    EXPECT_EQ(sim::CursorPosition(), c.drawn ? At(0, 3) : At(0, 0));
  }
}

TEST(ConsoleKindTest, TheTestLeavesNoTrace) {
  // Characters under the test's cell and the cursor elsewhere: after a run
  // that writes nothing visible, the screen and the cursor are as they were.
  Outcome run = RunOn(Console::kPrints, " say", [] {
    sim::FillScreen('#', 0x1E);
    sim::SetCursorPosition(24, 79);
  });
  EXPECT_EQ(run.result.output, "");
  RunOn(Console::kPrints, " locate 25 80", [] {
    sim::FillScreen('#', 0x1E);
    sim::SetCursorPosition(24, 79);
  });
  for (int row = 0; row < sim::kScreenRows; ++row) {
    EXPECT_EQ(sim::ScreenRow(row), std::string(80, '#')) << row;
    EXPECT_EQ(Attributes(row, 0, 80), Repeated("1E", 80)) << row;
  }
  EXPECT_EQ(sim::CursorPosition(), At(24, 79));
}

TEST(ConsoleKindTest, NothingPrintedNothingTested) {
  Outcome run = RunOn(Console::kPrints, " calc 1 + 2");
  EXPECT_EQ(run.result.output, "");
  EXPECT_EQ(sim::machine().At(0x40, 0xF0), 0);
}

// ---------------------------------------------------------------------------
// The interpreter, on a console that prints

struct DrawCase {
  const char* tail;
  int row, column;          // where the text is checked
  std::string text;         // the characters from there on
  std::string attributes;   // their attributes, two hex digits each ("" = not checked)
  uint16_t cursor;          // where the cursor ends
};

class DrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawTest, Draws) {
  const DrawCase& c = GetParam();
  RunOn(Console::kPrints, c.tail);
  EXPECT_EQ(Text(c.row, c.column, static_cast<int>(c.text.size())), c.text) << c.tail;
  if (!c.attributes.empty())
    EXPECT_EQ(Attributes(c.row, c.column, static_cast<int>(c.attributes.size() / 2)), c.attributes) << c.tail;
  EXPECT_EQ(sim::CursorPosition(), c.cursor) << c.tail;
}

INSTANTIATE_TEST_SUITE_P(
    Cursor, DrawTest,
    ::testing::Values(
        DrawCase{" locate 10 20", 9, 19, " ", "", At(9, 19)},
        DrawCase{" say \"\\#[5;7HX\"", 4, 6, "X", "07", At(4, 7)},
        DrawCase{" say \"\\#[5;7fX\"", 4, 6, "X", "07", At(4, 7)},
        // Missing numbers and 0 stand for 1; past the screen is held to it.
        DrawCase{" say \\#[HX", 0, 0, "X", "07", At(0, 1)},
        DrawCase{" locate 0 0", 0, 0, " ", "", At(0, 0)},
        DrawCase{" say \"\\#[99;200H\"", 0, 0, " ", "", At(24, 79)},
        DrawCase{" locate 300 999", 0, 0, " ", "", At(24, 79)},
        // A negative number is no sequence of ours: dropped whole.
        DrawCase{" say \"\\#[10;10H\\#[-3;5HX\"", 9, 9, "X", "07", At(9, 10)},
        DrawCase{" say \"\\#[10;10H\\#[3A\\#[2DX\"", 6, 7, "X", "", At(6, 8)},
        DrawCase{" say \"\\#[10;10H\\#[BX\\#[CY\"", 10, 9, "X Y", "", At(10, 12)},
        DrawCase{" say \"\\#[10;10H\\#[0CX\"", 9, 10, "X", "", At(9, 11)},
        DrawCase{" say \"\\#[2;2H\\#[255A\\#[255DX\"", 0, 0, "X", "", At(0, 1)},
        DrawCase{" say \"\\#[24;79H\\#[255B\\#[255C\"", 0, 0, " ", "", At(24, 79)},
        DrawCase{" say \"\\#[3;4H\\#[s\\#[20;1HA\\#[uB\"", 2, 3, "B", "", At(2, 4)}));

INSTANTIATE_TEST_SUITE_P(
    Text, DrawTest,
    ::testing::Values(
        DrawCase{" say ab\\\\13c", 0, 0, "cb", "", At(0, 1)},
        DrawCase{" say ab\\\\10c", 1, 2, "c", "", At(1, 3)},
        DrawCase{" say ab\\\\8c", 0, 0, "ac", "", At(0, 2)},
        DrawCase{" say \\\\8\\\\8a", 0, 0, "a", "", At(0, 1)},
        DrawCase{" say a\\\\9b\\\\9\\\\9c", 0, 0, "a       b               c", "", At(0, 25)},
        // Control characters other than those are characters of their own.
        DrawCase{" say \\\\1\\\\0", 0, 0, std::string("\x01\0", 2), "0707", At(0, 2)}));

INSTANTIATE_TEST_SUITE_P(
    Rendition, DrawTest,
    ::testing::Values(
        DrawCase{" say \"\\#[1;31mA\\#[0mB\"", 0, 0, "AB", "0C07", At(0, 2)},
        DrawCase{" say \"\\#[33;44mA\\#[1mB\\#[5mC\"", 0, 0, "ABC", "161E9E", At(0, 3)},
        DrawCase{" say \"\\#[37;41mA\\#[4mB\\#[7mC\\#[mD\"", 0, 0, "ABCD", "47417007", At(0, 4)},
        DrawCase{" say \"\\#[32;43mA\\#[8mB\"", 0, 0, "AB", "6266", At(0, 2)},
        DrawCase{" say \"\\#[30;47mA\\#[36;40mB\\#[35mC\\#[34mD\"", 0, 0, "ABCD", "70030501", At(0, 4)},
        // Numbers no rendition has change nothing; a number of any length is
        // held, not wrapped into another.
        DrawCase{" say \"\\#[31;2;3;38;49;99mA\\#[287mB\"", 0, 0, "AB", "0404", At(0, 2)},
        DrawCase{" color bright yellow on blue", 1, 0, " ", "07", At(1, 0)}));

INSTANTIATE_TEST_SUITE_P(
    BadSequences, DrawTest,
    ::testing::Values(
        // Unknown final bytes, private and intermediate bytes: dropped whole.
        DrawCase{" say A\\#[1qB\\#[?7hC\\#[1 qD\\#[6nE", 0, 0, "ABCDE", "0707070707", At(0, 5)},
        // ESC and a byte other than [: both dropped.
        DrawCase{" say A\\#xB\\#\\#C", 0, 0, "ABC", "", At(0, 3)},
        // Erase in display other than 2 is not ours.
        DrawCase{" say AB\\#[1JC", 0, 0, "ABC", "", At(0, 3)},
        // Cut off at the end of the output: nothing of it shows.
        DrawCase{" say \"AB\\#[1;3\"", 0, 0, "AB ", "", At(0, 2)},
        DrawCase{" say AB\\#", 0, 0, "AB ", "", At(0, 2)},
        // No final byte within the length taken: dropped, and the bytes after
        // it are text again.
        DrawCase{" say \"\\#[;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;A\"", 0, 0, ";;;;;;;;A", "", At(0, 9)}));

TEST(DrawTest, ClearsInTheCurrentAttribute) {
  RunOn(Console::kPrints, " color yellow on blue clear", [] { sim::FillScreen('#', 0x07); });
  for (int row = 0; row < sim::kScreenRows; ++row) {
    EXPECT_EQ(sim::ScreenRow(row), std::string(80, ' ')) << row;
    for (int column = 0; column < sim::kScreenColumns; ++column) ASSERT_EQ(sim::Cell(row, column) >> 8, 0x16);
  }
  EXPECT_EQ(sim::CursorPosition(), At(0, 0));
}

TEST(DrawTest, EraseToTheLineEndKeepsTheCursor) {
  RunOn(Console::kPrints, " say \"\\#[3;11H\\#[44m\\#[K\"", [] { sim::FillScreen('#', 0x07); });
  EXPECT_EQ(sim::ScreenRow(2), std::string(10, '#') + std::string(70, ' '));
  EXPECT_EQ(Attributes(2, 9, 2), "0717");
  EXPECT_EQ(Attributes(2, 79, 1), "17");
  EXPECT_EQ(sim::ScreenRow(3), std::string(80, '#'));
  EXPECT_EQ(sim::CursorPosition(), At(2, 10));
}

TEST(DrawTest, ScrollsAtTheBottomAsTheTeletypeDoes) {
  // A line feed on the last row, and a character in the last cell: the
  // characters keep the current attribute, the new line comes as the
  // teletype brings it.
  RunOn(Console::kPrints, " say \"\\#[44m\\#[25;1Htop\\\\10\\\\13next\"", [] { sim::FillScreen('.', 0x07); });
  EXPECT_EQ(Text(23, 0, 4), "top.");
  EXPECT_EQ(Attributes(23, 0, 4), "17171707");
  EXPECT_EQ(Text(24, 0, 5), "next ");
  EXPECT_EQ(Attributes(24, 0, 5), "1717171707");
  EXPECT_EQ(Text(22, 0, 1), ".");
  RunOn(Console::kPrints, " say \"\\#[41m\\#[25;80HZ\"", [] { sim::FillScreen('.', 0x07); });
  EXPECT_EQ(Text(23, 79, 1), "Z");
  EXPECT_EQ(Attributes(23, 79, 1), "47");
  EXPECT_EQ(sim::ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(sim::CursorPosition(), At(24, 0));
}

// The bell rings and leaves the cell under the cursor as it was, also when
// no character follows to cover it.
TEST(DrawTest, BellRings) {
  RunOn(Console::kPrints, " say a\\\\7b\\\\7", [] { sim::FillScreen('.', 0x07); });
  EXPECT_EQ(sim::machine().bells, 2);
  EXPECT_EQ(Text(0, 0, 2), "ab");
  EXPECT_EQ(sim::Cell(0, 2), '.' | 0x0700);
}

TEST(DrawTest, DrawsOnTheActivePage) {
  sim::Config config = sim::WithTail(" say \"\\#[2;3HX\"");
  config.console = Console::kPrints;
  config.video_page = 2;
  sim::Reset(config);
  sim::Run();
  EXPECT_TRUE(sim::machine().video_faults.empty());
  EXPECT_EQ(Text(1, 2, 1), "X");
  EXPECT_EQ(sim::machine().memory[sim::kVideoMemory + (1 * 80 + 2) * 2], 0);  // page 0, untouched
}

TEST(DrawTest, ACursorOffTheScreenIsBroughtBack) {
  // Held to the last cell, where the character scrolls the screen.
  RunOn(Console::kPrints, " say X", [] { sim::SetCursorPosition(40, 100); });
  EXPECT_EQ(Text(23, 79, 1), "X");
  EXPECT_EQ(sim::CursorPosition(), At(24, 0));
}

TEST(DrawTest, TheLastRowIsTheBiosRowCount) {
  // The BIOS data area's byte at 84h holds the last row on EGA and later;
  // a BIOS before them leaves it 0, and the screen then has 25 rows. A
  // cursor sequence past the bottom is held to the last row.
  const struct {
    uint8_t bios_last_row;
    int row;  // where the X lands
  } cases[] = {{24, 24}, {0, 24}, {10, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.bios_last_row));
    RunOn(Console::kPrints, " say \"\\#[60;1HX\"", [&] {
      sim::FillScreen('.', 0x07);
      sim::machine().At(0x40, 0x84) = c.bios_last_row;
    });
    EXPECT_EQ(Text(c.row, 0, 2), "X.");
    EXPECT_EQ(sim::CursorPosition(), At(c.row, 1));
  }
}

TEST(DrawTest, BoxAtTheBottomRightScrollsAsAConsoleDoes) {
  // The last character goes into the screen's last cell, and the console
  // moves to a new line below it.
  RunOn(Console::kPrints, " box 22 70 3 10 1");
  EXPECT_EQ(Text(20, 69, 11), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Text(23, 69, 11), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(Text(24, 69, 11), std::string(11, ' '));
  EXPECT_EQ(sim::CursorPosition(), At(24, 0));
}

TEST(DrawTest, UsageScreen) {
  RunOn(Console::kPrints, " nonsense", [] { sim::FillScreen('#', 0x07); }, 255);
  EXPECT_EQ(Text(0, 0, 7), "MAVO - ");
  EXPECT_EQ(Text(2, 0, 31), "USAGE: MAVO [action] {options} ");
  EXPECT_EQ(Text(9, 0, 33), "GETKEY                {variable} ");
  EXPECT_EQ(Text(10, 0, 10), "GETSTRING ");
  EXPECT_EQ(Text(20, 0, 23), "Thanks for using MAVO! ");
  EXPECT_EQ(sim::ScreenRow(22), std::string(80, ' '));
  EXPECT_EQ(sim::CursorPosition(), At(21, 0));
}

// ---------------------------------------------------------------------------
// What a later run finds

// The BIOS data area's record of the first run, copied into the machine of
// the second.
struct Carried {
  std::vector<uint8_t> record;
};

Carried RunAndKeep(const std::string& tail) {
  RunOn(Console::kPrints, tail);
  uint8_t* record = sim::machine().Span(0x4F0, 2);
  return Carried{std::vector<uint8_t>(record, record + 6)};
}

TEST(CarryTest, ALaterRunContinuesInTheColours) {
  Carried carried = RunAndKeep(" color red on blue");
  RunOn(Console::kPrints, " say X", [&] { std::copy(carried.record.begin(), carried.record.end(), sim::machine().Span(0x4F0, 2)); });
  EXPECT_EQ(Attributes(0, 0, 1), "14");
}

TEST(CarryTest, ARecordThatFailsItsCheckIsNotTaken) {
  // What another program may have left in the area: the run starts in grey
  // on black, whatever the cells hold.
  for (uint16_t word : {0x0000, 0x1E1E, 0xA51E}) {
    RunOn(Console::kPrints, " say X", [&] {
      sim::FillScreen(' ', 0x2F);
      sim::machine().SetWord(0x40, 0xF0, word);
    });
    EXPECT_EQ(Attributes(0, 0, 1), "07") << word;
  }
}

}  // namespace
