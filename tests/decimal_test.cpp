// Numbers as decimal text: reading, writing, the arithmetic and comparisons.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

#include "platform/sim/sim.h"
#include "text/decimal.h"
#include "text/text.h"

namespace {

// Checks the decimal text routines with tables of operands and expected results, plus loops that
// compare them with the host's own arithmetic. The arithmetic routines write their result over the
// text of their first operand, so the tests copy or format the operands into buffers before each
// call. Two results come back through globals instead: DecimalPastLimit from reading and
// StatusWord from comparing. Both outlast a call, so tests that look at them start a fresh run
// with sim::Reset or store a known value first.
struct ReadCase {
  const char* text;
  int32_t value;
};

TEST(ParseDecimalTest, ReadsSignAndLeadingDigits) {
  // One sign is accepted and digits are read up to the first other character, so a leading space
  // or a second sign gives 0. The value wraps at 32 bits: 5000000000 - 4294967296 = 705032704.
  // 2147483648 wraps to INT32_MIN, which negation leaves unchanged, so it reads the same with and
  // without the minus sign.
  const ReadCase cases[] = {
      {"", 0},           {"-", 0},         {"+", 0},
      {"12abc", 12},     {"+5", 5},        {" 5", 0},
      {"+-5", 0},        {"--5", 0},       {"007", 7},
      {"-0", 0},         {"-15", -15},     {"3.9", 3},
      {"4 5", 4},        {"x12", 0},       {"12-3", 12},
      {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 2147483647},
      {"4294967295", -1},
      {"4294967296", 0},
      {"5000000000", 705032704},
      // Every digit wraps the value once more; the length does not matter.
      {"000000000000000000000000000000000000000042", 42},
      {"18446744073709551617", 1},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << "'" << c.text << "'";
}

// The written magnitude against the limit, whatever value the text wraps to:
// each text read alone after a fresh start, then all of them in one run,
// where the note stays once a text has set it.
TEST(ParseDecimalTest, NotesAMagnitudePastTheLimit) {
  const struct {
    const char* text;
    // True from 1000000001 on, with either sign; 1000000000 itself is within the limit. Leading
    // zeros and digits behind a non-digit do not count toward the magnitude.
    bool past;
  } cases[] = {
      {"", false},
      {"1000000000", false},
      {"-1000000000", false},
      {"+0001000000000", false},
      {"999999999x9999", false},
      {"100000000", false},
      {"1000000001", true},
      {"-1000000001", true},
      {"1000000010", true},
      {"1999999999", true},
      // Values that wrap back below the limit: 4294967296 reads as 0,
      // 5000000000 as 705032704, 10000000000 as 1410065408, 42949672960 as 0.
      {"4294967296", true},
      {"5000000000", true},
      {"10000000000", true},
      {"42949672960", true},
      {"18446744073709551617", true},
  };
  for (const auto& c : cases) {
    // The note stays set within a run. Without a fresh start here, the rows after 1000000001 would
    // pass on the note that row left behind.
    sim::Reset(sim::Config{});
    ParseDecimal(c.text);
    EXPECT_EQ(DecimalPastLimit, c.past) << "'" << c.text << "'";
  }
  sim::Reset(sim::Config{});
  ParseDecimal("5000000000");
  // A text within the limit must not clear the note, so a caller can read several operands and
  // look at it once afterwards.
  ParseDecimal("1");
  EXPECT_TRUE(DecimalPastLimit);
}

struct WriteCase {
  int32_t value;
  const char* text;
};

TEST(FormatDecimalTest, WritesWithoutLeadingZeros) {
  const WriteCase cases[] = {
      {0, "0"},         {7, "7"},           {-5, "-5"},
      {10, "10"},       {100, "100"},       {1000000000, "1000000000"},
      {1000000001, "1000000001"},           {999999999, "999999999"},
      {2147483647, "2147483647"},           {INT32_MIN, "-2147483648"},
      {-1, "-1"},       {4000000, "4000000"},
  };
  for (const WriteCase& c : cases) {
    // The longest text, -2147483648, takes 11 characters and a NUL, which leaves room to look at
    // the byte behind it.
    char text[16];
    // The filler makes a missing NUL or a write beyond it visible; zeroed bytes would hide a
    // missing NUL.
    for (char& byte : text) byte = 'z';
    char* end = FormatDecimal(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
    EXPECT_EQ(end, text + std::string(c.text).size()) << "the returned position is the NUL";
    EXPECT_EQ(text[std::string(c.text).size() + 1], 'z') << "nothing written past the NUL";
  }
}

// A text read back after writing gives the same value, for values spread over
// the whole 32-bit range.
TEST(FormatDecimalTest, ReadsBackAsTheSameValue) {
  // The counter is 64 bits wide because a 32-bit one could not exceed 0xFFFFFFFF and the loop
  // would not end. The last step, 4294967175, is tested as -121.
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 0x01234567u) {
    char text[16];
    int32_t value = static_cast<int32_t>(static_cast<uint32_t>(bits));
    FormatDecimal(value, text);
    EXPECT_EQ(ParseDecimal(text), value) << text;
    // Compared with the host's text as well, since a mistake shared by writer and reader would
    // survive the round trip.
    EXPECT_EQ(std::string(text), std::to_string(value));
  }
}

using Operation = void (*)(char*, const char*);

struct ArithmeticCase {
  // Takes the left operand's buffer first and replaces its text with the result; the second
  // argument is only read.
  Operation operation;
  const char* name;
  const char* destination;
  const char* source;
  const char* result;
};

TEST(ArithmeticTest, ComputesInWrappingThirtyTwoBits) {
  // Quotients truncate toward zero and remainders take the dividend's sign: -7 by 2 gives -3 and
  // -1. Division by zero has a defined result: quotient -1, or 1 for a negative dividend, and
  // remainder 0. A sign without digits, as in "+x", counts as 0.
  const ArithmeticCase cases[] = {
      {AddDecimal, "add", "2", "3", "5"},
      {AddDecimal, "add", "2147483647", "1", "-2147483648"},
      {AddDecimal, "add", "-2147483648", "-1", "2147483647"},
      {AddDecimal, "add", "007", "+x", "7"},
      {SubtractDecimal, "subtract", "2", "5", "-3"},
      {SubtractDecimal, "subtract", "-2147483648", "1", "2147483647"},
      {MultiplyDecimal, "multiply", "7", "6", "42"},
      {MultiplyDecimal, "multiply", "-7", "6", "-42"},
      {MultiplyDecimal, "multiply", "1000000000", "1000000000", "-1486618624"},
      {MultiplyDecimal, "multiply", "-2147483648", "-1", "-2147483648"},
      {DivideDecimal, "divide", "7", "2", "3"},
      {DivideDecimal, "divide", "-7", "2", "-3"},
      {DivideDecimal, "divide", "7", "-2", "-3"},
      {DivideDecimal, "divide", "-7", "-2", "3"},
      {DivideDecimal, "divide", "1", "7", "0"},
      {DivideDecimal, "divide", "2147483647", "1", "2147483647"},
      {DivideDecimal, "divide", "2147483647", "2147483647", "1"},
      {DivideDecimal, "divide", "-2147483648", "-1", "-2147483648"},
      {DivideDecimal, "divide", "-2147483648", "2", "-1073741824"},
      {DivideDecimal, "divide", "-2147483648", "-2147483648", "1"},
      {DivideDecimal, "divide", "1000000000", "3", "333333333"},
      {DivideDecimal, "divide", "7", "0", "-1"},
      {DivideDecimal, "divide", "0", "0", "-1"},
      {DivideDecimal, "divide", "-7", "0", "1"},
      {RemainderDecimal, "remainder", "7", "2", "1"},
      {RemainderDecimal, "remainder", "-7", "2", "-1"},
      {RemainderDecimal, "remainder", "7", "-2", "1"},
      {RemainderDecimal, "remainder", "-7", "-2", "-1"},
      {RemainderDecimal, "remainder", "-2147483648", "-1", "0"},
      {RemainderDecimal, "remainder", "2147483647", "65536", "65535"},
      {RemainderDecimal, "remainder", "-2147483648", "3", "-2"},
      {RemainderDecimal, "remainder", "7", "0", "0"},
      {RemainderDecimal, "remainder", "0", "0", "0"},
      {RemainderDecimal, "remainder", "-7", "0", "0"},
  };
  for (const ArithmeticCase& c : cases) {
    TextBuffer destination;
    TextBuffer source;
    CopyText(destination, c.destination);
    CopyText(source, c.source);
    c.operation(destination, source);
    EXPECT_STREQ(destination, c.result) << c.destination << " " << c.name << " " << c.source;
    EXPECT_STREQ(source, c.source) << "the source stays unchanged";
  }
}

// Quotient and remainder agree with the host's truncating division over a
// spread of operands: dividend = quotient * divisor + remainder.
TEST(ArithmeticTest, DivisionMatchesTruncatingDivision) {
  // Zero is left out because the host cannot divide by it; the table above covers that divisor.
  const int32_t values[] = {1, 2, 3, 7, 10, 255, 256, 65535, 65536, 99991, 1000000000,
                            2147483647, -1, -2, -3, -7, -10, -65536, -1000000000, INT32_MIN};
  for (int32_t a : values) {
    for (int32_t b : values) {
      if (a == INT32_MIN && b == -1) continue;  // the host cannot divide these
      TextBuffer quotient;
      TextBuffer remainder;
      TextBuffer divisor;
      FormatDecimal(a, quotient);
      // The dividend is written twice because each operation overwrites its own copy.
      FormatDecimal(a, remainder);
      FormatDecimal(b, divisor);
      DivideDecimal(quotient, divisor);
      RemainderDecimal(remainder, divisor);
      EXPECT_EQ(ParseDecimal(quotient), a / b) << a << " / " << b;
      EXPECT_EQ(ParseDecimal(remainder), a % b) << a << " % " << b;
    }
  }
}

// With one buffer for both operands, each must be read before the result is written. The steps
// build on each other: 21 + 21 = 42, 42 * 42 = 1764, then 1764 / 1764 = 1 and the remainder of 1
// by 1 is 0.
TEST(ArithmeticTest, DestinationMayBeTheSource) {
  TextBuffer text;
  CopyText(text, "21");
  AddDecimal(text, text);
  EXPECT_STREQ(text, "42");
  MultiplyDecimal(text, text);
  EXPECT_STREQ(text, "1764");
  DivideDecimal(text, text);
  EXPECT_STREQ(text, "1");
  RemainderDecimal(text, text);
  EXPECT_STREQ(text, "0");
}

struct CompareCase {
  const char* destination;
  const char* source;
  uint16_t greater;
  uint16_t less;
};

TEST(CompareTest, FollowsTheWrappedDifference) {
  // The sign of the 32-bit difference decides. 2000000000 - (-1000000000) is 3000000000, which
  // wraps to -1294967296, so the larger number counts as less.
  const CompareCase cases[] = {
      {"5", "3", 1, 0},
      {"3", "5", 0, 1},
      {"5", "5", 0, 0},
      {"1000000000", "1000000000", 0, 0},
      {"-1", "0", 0, 1},
      {"0", "-1", 1, 0},
      {"26", "25", 1, 0},
      {"25", "25", 0, 0},
      // The true difference leaves the 32-bit range: the wrapped one decides.
      {"2000000000", "-1000000000", 0, 1},
      {"-2147483648", "1", 1, 0},
      {"2147483647", "-1", 0, 1},
  };
  for (const CompareCase& c : cases) {
    sim::Reset(sim::Config{});
    // 7 is neither possible answer, so a comparison that fails to store its 0 or 1 is noticed.
    StatusWord = 7;
    IsGreaterDecimal(c.destination, c.source);
    EXPECT_EQ(StatusWord, c.greater) << c.destination << " > " << c.source;
    StatusWord = 7;
    IsLessDecimal(c.destination, c.source);
    EXPECT_EQ(StatusWord, c.less) << c.destination << " < " << c.source;
  }
}

TEST(AbsoluteDecimalTest, ReplacesTheText) {
  const struct {
    const char* text;
    // The text is rewritten from its value, so "+007" loses its sign and zeros and "abc" becomes
    // 0. -2147483648 has no positive counterpart in 32 bits and stays as it is.
    const char* result;
  } cases[] = {{"-15", "15"}, {"15", "15"}, {"abc", "0"}, {"+007", "7"}, {"-2147483648", "-2147483648"}};
  for (const auto& c : cases) {
    TextBuffer text;
    CopyText(text, c.text);
    AbsoluteDecimal(text);
    EXPECT_STREQ(text, c.result) << c.text;
  }
}

TEST(FormatStatusWordTest, IsNeverNegative) {
  const struct {
    uint16_t word;
    // From 32768 on, a signed 16-bit reading would be negative: 65535 would come out as -1.
    const char* text;
  } cases[] = {{0, "0"}, {1, "1"}, {32768, "32768"}, {65535, "65535"}};
  for (const auto& c : cases) {
    sim::Reset(sim::Config{});
    StatusWord = c.word;
    TextBuffer text;
    FormatStatusWord(text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(StatusWordTest, EveryRunStartsAtZero) {
  sim::Reset(sim::Config{});
  // Gives the second Reset something to clear; a word that was already 0 would prove nothing.
  StatusWord = 99;
  sim::Reset(sim::Config{});
  EXPECT_EQ(StatusWord, 0);
}

}  // namespace
