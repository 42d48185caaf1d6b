// Cursor placement and the screen actions: say, locate and box.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/cursor.h"
#include "platform/sim/sim.h"

namespace {

const std::string kEsc = "\x1b";

std::string At(const std::string& row, const std::string& column) {
  return kEsc + "[" + row + ";" + column + "H";
}

// Runs the tail, which must end with the exit code: 0, 253 for BOX's range
// message, 255 for the usage screen.
sim::RunResult RunTail(const std::string& tail, int code = 0) {
  sim::RunResult result = sim::Run(sim::WithTail(tail));
  EXPECT_TRUE(result.terminated) << tail;
  EXPECT_FALSE(result.runaway) << tail;
  EXPECT_EQ(result.exit_code, code) << tail;
  return result;
}

std::string Output(const std::string& tail, int code = 0) { return RunTail(tail, code).output; }

const int kRangeCode = 253, kUsageCode = 255;

struct OutputCase {
  const char* tail;
  std::string written;
};

// ---------------------------------------------------------------------------
// MoveCursor

TEST(MoveCursorTest, WritesBothNumbersInTheirShortForm) {
  const struct {
    const char* row;
    const char* column;
    std::string written;
  } cases[] = {
      {"007", "+12", At("7", "12")},
      {"", "", At("0", "0")},
      {"-3", "word", At("-3", "0")},
      {"2147483648", "1", At("-2147483648", "1")},
      {"-2147483648", "-2147483648", At("-2147483648", "-2147483648")},
      {"99999999999999999999999999999999999999", "4294967297", At("-1", "1")},
  };
  for (const auto& c : cases) {
    sim::Reset(sim::Config{});
    std::string row = c.row;
    std::string column = c.column;
    MoveCursor(row.c_str(), column.c_str());
    EXPECT_EQ(sim::machine().output, c.written) << c.row << " " << c.column;
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
  }
}

// ---------------------------------------------------------------------------
// SAY and LOCATE

class SayLocateTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(SayLocateTest, Writes) { EXPECT_EQ(Output(GetParam().tail), GetParam().written); }

INSTANTIATE_TEST_SUITE_P(
    Say, SayLocateTest,
    ::testing::Values(
        OutputCase{" say Hello world", "Helloworld"},
        OutputCase{" say \"Hello, world\"", "Hello, world"},
        OutputCase{" say 'one; two' three", "one; twothree"},
        OutputCase{" say first \"\" second", "first"},
        OutputCase{" say \\\\7", "\x07"},
        OutputCase{" say \\\\13\\\\10", "\r\n"},
        OutputCase{" say \\#[2J", kEsc + "[2J"},
        OutputCase{" say", ""},
        OutputCase{" say a b c d e f g h i j k l m n o p q r s", "abcdefghijklmnopqrs"},
        // Past the table's twenty slots nothing more is printed.
        OutputCase{" say a b c d e f g h i j k l m n o p q r s t u", "abcdefghijklmnopqrs"}));

INSTANTIATE_TEST_SUITE_P(
    Locate, SayLocateTest,
    ::testing::Values(OutputCase{" locate 10 20", At("10", "20")},
                      OutputCase{" locate 05 x", At("5", "0")},
                      OutputCase{" locate 7", At("7", "0")},
                      OutputCase{" locate", At("0", "0")},
                      OutputCase{" locate 1 2 3", At("1", "2")},
                      OutputCase{" locate -3 +4", At("-3", "4")},
                      OutputCase{" locate 4294967297 2147483648", At("1", "-2147483648")}));

// ---------------------------------------------------------------------------
// BOX

const std::string kOutOfRange =
    "Your values are out of range.\n\r"
    "The biggest box I can draw is\n\r"
    "80 columns across by 25 lines down.\n\r";

std::string Repeat(char c, int n) { return std::string(n, c); }

TEST(BoxTest, WritesTheFrameByteForByte) {
  const OutputCase cases[] = {
      {" box 5 10 3 20 2",
       At("5", "10") + "\xC9" + Repeat('\xCD', 19) + "\xBB" +
           At("6", "10") + "\xBA" + At("6", "30") + "\xBA" +
           At("7", "10") + "\xBA" + At("7", "30") + "\xBA" +
           At("8", "10") + "\xC8" + Repeat('\xCD', 19) + "\xBC"},
      {" box 5 10 1 2 3",
       At("5", "10") + "\xD6\xC4\xB7" + At("6", "10") + "\xD3\xC4\xBD"},
      {" box 1 1 1 1 4", At("1", "1") + "\xD5\xB8" + At("2", "1") + "\xD4\xBE"},
      {" box 05 +3 2 4 1",
       At("5", "3") + "\xDA" + Repeat('\xC4', 3) + "\xBF" +
           At("6", "3") + "\xB3" + At("6", "7") + "\xB3" +
           At("7", "3") + "\xC0" + Repeat('\xC4', 3) + "\xD9"},
      // Top and left of 0 or below are used as they are.
      {" box -1 0 2 2 1",
       At("-1", "0") + "\xDA\xC4\xBF" + At("0", "0") + "\xB3" + At("0", "2") + "\xB3" +
           At("1", "0") + "\xC0\xC4\xD9"},
      {" BOX 1 1 1 1 4", At("1", "1") + "\xD5\xB8" + At("2", "1") + "\xD4\xBE"},
  };
  for (const OutputCase& c : cases) EXPECT_EQ(Output(c.tail), c.written) << c.tail;
}

// The cells of an 80 x 25 text screen after the console has interpreted a
// run's output: cursor sequences move, every other byte fills one cell.
struct Screen {
  std::vector<std::string> rows = std::vector<std::string>(25, std::string(80, ' '));
  int writes_off_screen = 0;
  int cells_written_twice = 0;

  explicit Screen(const std::string& output) {
    std::vector<std::vector<int>> written(25, std::vector<int>(80, 0));
    int row = 1;
    int column = 1;
    for (size_t i = 0; i < output.size(); ++i) {
      if (output[i] == '\x1b') {
        size_t end = 0;
        row = std::stoi(output.substr(i + 2), &end);
        i += 2 + end + 1;
        column = std::stoi(output.substr(i), &end);
        i += end;  // the 'H'
        continue;
      }
      if (row < 1 || row > 25 || column < 1 || column > 80) {
        ++writes_off_screen;
      } else {
        rows[row - 1][column - 1] = output[i];
        if (++written[row - 1][column - 1] > 1) ++cells_written_twice;
      }
      ++column;
    }
  }
};

TEST(BoxTest, FillsTheEdgeOfTheWholeScreen) {
  Screen screen(Output(" box 1 1 24 79 1"));
  EXPECT_EQ(screen.writes_off_screen, 0);
  EXPECT_EQ(screen.cells_written_twice, 0);
  EXPECT_EQ(screen.rows[0], "\xDA" + Repeat('\xC4', 78) + "\xBF");
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(screen.rows[row - 1], "\xB3" + Repeat(' ', 78) + "\xB3") << "row " << row;
  }
  EXPECT_EQ(screen.rows[24], "\xC0" + Repeat('\xC4', 78) + "\xD9");
}

TEST(BoxTest, EachTypeHasItsCharacters) {
  const struct {
    const char* type;
    const char* picture[3];
  } cases[] = {
      {"1", {"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"}},
      {"2", {"\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"}},
      {"3", {"\xD6\xC4\xB7", "\xBA \xBA", "\xD3\xC4\xBD"}},
      {"4", {"\xD5\xCD\xB8", "\xB3 \xB3", "\xD4\xCD\xBE"}},
  };
  for (const auto& c : cases) {
    Screen screen(Output(std::string(" box 1 1 2 2 ") + c.type));
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(screen.rows[row].substr(0, 3), c.picture[row]) << "type " << c.type << " row " << row;
    }
  }
}

TEST(BoxTest, FramesThatCannotBeDrawnGiveTheMessage) {
  const char* const tails[] = {
      " box 1 1 25 79 1",
      " box 1 2 24 79 1",
      " box 2 1 24 1 1",
      " box 1 1 1 80 1",
      // The range is tested before the type.
      " box 20 1 10 10 5",
      " box 20 1 10 10",
      // No frame: a bottom or right below 1, once the type is known.
      " box 5 5 0 5 1",
      " box 5 5 5 0 1",
      " box 5 5 -3 5 1",
      " box 5 5 5 -3 1",
      " box x y z w 1",
      // The far edge wraps past 2^31 back below the screen's limits.
      " box 2147483647 1 1 1 1",
      " box 1 2147483647 1 1 1",
      " box 2147483640 1 24 1 1",
      " box 1 1 4294967295 1 1",
      " box 1 1 2147483648 1 1",
      " box 100 1 -2147483640 1 1",
      // Taller or wider than the screen, even with the far edge on it.
      " box 0 1 25 10 1",
      " box 1 0 10 80 1",
      " box -2000000000 1 2000000020 10 1",
      " box 1 -2000000000 10 2000000050 1",
  };
  for (const char* tail : tails) EXPECT_EQ(Output(tail, kRangeCode), kOutOfRange) << tail;
}

TEST(BoxTest, UnknownTypeShowsTheUsageScreen) {
  const std::string usage = Output(" nonsense", kUsageCode);
  ASSERT_EQ(usage.substr(0, 4), kEsc + "[2J");
  const char* const tails[] = {" box 1 1 10 10", " box 1 1 10 10 5", " box 1 1 10 10 0",
                               " box 1 1 10 10 x", " box 1 1 10 10 01", " box 1 1 10 10 1x",
                               " box 1 1 10 10 \"\" 1",
                               // The type is tested before the sizes that describe
                               // no frame: a frame within the screen's edges but
                               // without a usable type asks for help.
                               " box", " box 1 1 0 5 x", " box 5 5 -2 3 9", " box -5 1 28 5 x",
                               " box 0 1 25 10"};
  for (const char* tail : tails) EXPECT_EQ(Output(tail, kUsageCode), usage) << tail;
}

// A frame as the console would draw it: the cells each byte of the output
// lands on, cursor sequences taken as they stand (rows and columns of 0 and
// below included). False when the output is anything but cursor sequences
// and frame pieces.
struct Cell {
  long row, column;
  char piece;
};
bool FrameCells(const std::string& output, std::vector<Cell>* cells) {
  long row = 1, column = 1;
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\x1b') {
      size_t end = 0;
      if (output.compare(i, 2, kEsc + "[") != 0) return false;
      row = std::stol(output.substr(i + 2), &end);
      i += 2 + end;
      if (output[i] != ';') return false;
      column = std::stol(output.substr(i + 1), &end);
      i += 1 + end;
      if (output[i] != 'H') return false;
      continue;
    }
    if (static_cast<unsigned char>(output[i]) < 0x80) return false;
    cells->push_back(Cell{row, column++, output[i]});
  }
  return true;
}

// Whatever the numbers, BOX writes the message (exit code 253), the usage
// screen (255) or a double frame (0): the outline of a rectangle two cells or
// more each way and no larger than the screen, every cell once, its far edges
// on the screen, its near edges
// where top and left say and its size what bottom and right say (for the
// numbers that read as themselves).
TEST(BoxTest, AnyValuesEnd) {
  const char* const values[] = {"0",  "1",           "2",          "24",         "25",
                                "79", "80",          "-1",         "-2147483648", "2147483647",
                                "4294967295",        "-2147483620", "999999999999999999999999", "q7"};
  auto plain = [](const char* text, long* number) {
    std::string t = text;
    if (t.size() > 2 || t == "q7") return false;
    *number = std::stol(t);
    return true;
  };
  const std::string usage = Output(" nonsense", kUsageCode);
  int frames = 0;
  for (const char* top : values) {
    for (const char* left : values) {
      for (const char* bottom : values) {
        for (const char* right : values) {
          std::string tail = std::string(" box ") + top + " " + left + " " + bottom + " " + right + " 2";
          sim::RunResult run = sim::Run(sim::WithTail(tail));
          const std::string& written = run.output;
          ASSERT_TRUE(run.terminated) << tail;
          ASSERT_EQ(run.exit_code, written == kOutOfRange ? kRangeCode : written == usage ? kUsageCode : 0) << tail;
          if (written == kOutOfRange || written == usage) continue;
          std::vector<Cell> cells;
          ASSERT_TRUE(FrameCells(written, &cells)) << tail;
          ASSERT_FALSE(cells.empty()) << tail;
          long r0 = cells[0].row, r1 = r0, c0 = cells[0].column, c1 = c0;
          for (const Cell& c : cells) {
            r0 = std::min(r0, c.row), r1 = std::max(r1, c.row);
            c0 = std::min(c0, c.column), c1 = std::max(c1, c.column);
          }
          // Two cells or more each way, no larger than the screen, the far
          // edges on it.
          ASSERT_TRUE(r1 > r0 && c1 > c0 && r1 - r0 < 25 && c1 - c0 < 80 && r1 <= 25 && c1 <= 80) << tail;
          ASSERT_EQ(cells.size(), static_cast<size_t>(2 * (r1 - r0 + c1 - c0))) << tail << ": each cell once";
          for (const Cell& c : cells) {
            bool edge_row = c.row == r0 || c.row == r1, edge_column = c.column == c0 || c.column == c1;
            char want = edge_row && edge_column
                            ? (c.row == r0 ? (c.column == c0 ? '\xC9' : '\xBB') : (c.column == c0 ? '\xC8' : '\xBC'))
                        : edge_row    ? '\xCD'
                        : edge_column ? '\xBA'
                                      : 0;
            ASSERT_EQ(c.piece, want) << tail << " at " << c.row << "," << c.column;
          }
          long number;
          if (plain(top, &number)) EXPECT_EQ(r0, number) << tail;
          if (plain(left, &number)) EXPECT_EQ(c0, number) << tail;
          if (plain(bottom, &number)) EXPECT_EQ(r1 - r0, number) << tail;
          if (plain(right, &number)) EXPECT_EQ(c1 - c0, number) << tail;
          ++frames;
        }
      }
    }
  }
  EXPECT_GT(frames, 0);
}

}  // namespace
