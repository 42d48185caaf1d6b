// The message printer's escape notation.
#include <gtest/gtest.h>

#include <string>

#include "console/output.h"
#include "platform/sim/sim.h"

namespace {

std::string Printed(const std::string& text) {
  sim::Reset(sim::Config{});
  PrintMessage(text.c_str());
  return sim::machine().output;
}

struct EscapeCase {
  const char* text;
  std::string written;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, Expands) { EXPECT_EQ(Printed(GetParam().text), GetParam().written); }

INSTANTIATE_TEST_SUITE_P(
    Notation, EscapeTest,
    ::testing::Values(
        EscapeCase{"", ""}, EscapeCase{"plain", "plain"},
        EscapeCase{"\\#[2J", "\x1b[2J"},
        EscapeCase{"\\\\27", "\x1b"}, EscapeCase{"\\\\65", "A"},
        EscapeCase{"\\\\0x", std::string("\0x", 2)}, EscapeCase{"\\\\256", std::string(1, '\0')},
        EscapeCase{"\\\\300", ","}, EscapeCase{"\\\\2181", "\x85"},
        EscapeCase{"\\\\a", "\\\\a"}, EscapeCase{"\\\\#", "\\\x1b"},
        EscapeCase{"\\\\\\65", "\\A"}, EscapeCase{"\\\\\\\\65", "\\\\A"},
        EscapeCase{"C:\\DOS\\1", "C:\\DOS\\1"}, EscapeCase{"end\\", "end\\"},
        EscapeCase{"\\\\13\\\\10", "\r\n"},
        // A digit run of any length wraps; it never reads past the text.
        EscapeCase{"\\\\99999999999999999999999999999", "\xff"}));

TEST(EscapeTest, EveryByteIsOneOutputCall) {
  sim::Reset(sim::Config{});
  PrintMessage("ab\\\\65");
  // Display output takes one byte a call: the bytes written are the calls
  // made, whatever else the printer asks of the machine.
  EXPECT_EQ(sim::machine().output, "abA");
}

}  // namespace
