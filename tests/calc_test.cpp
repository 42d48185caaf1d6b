// CALC: one operation on two integers, the result in RESULT, and the
// complaint for operands out of range.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim.h"

namespace {

sim::Machine& M() { return sim::machine(); }

const char kComplaint[] =
    "\n\rI am sorry! You are too sophisticated for me!"
    "\n\rI can only handle integers within the range of \xF1 1,000,000,000!"
    "\n\r\n\rYou had better try another program!\n\r";

struct ResultCase {
  const char* tail;
  const char* result;
};

TEST(CalcTest, StoresTheResultInBothEnvironments) {
  const ResultCase cases[] = {
      {" calc 7 * 6", "42"},
      {" calc 7 + 6", "13"},
      {" calc 7 - 10", "-3"},
      {" calc 7 / 2", "3"},
      {" calc -7 / 2", "-3"},
      {" calc 7 m 2", "1"},
      {" calc -7 m 2", "-1"},
      {" calc 7 m -2", "1"},
      {" calc -5 a", "5"},
      {" calc 5 a 3", "5"},
      {" calc -5 a 1000000000", "5"},
      // Other operator texts add; letter case counts.
      {" calc 3 x 4", "7"},
      {" calc 3 M 4", "7"},
      {" calc 3 A 4", "7"},
      {" calc 3 ++ 4", "7"},
      {" calc 5", "5"},
      {" CALC 2 * 3 ignored words", "6"},
      {" calc 1000000000 + 1000000000", "2000000000"},
      {" calc -1000000000 - 1000000000", "-2000000000"},
      {" calc 1000000000 * 1000000000", "-1486618624"},
      {" calc 7 / 0", "-1"},
      {" calc -7 / 0", "1"},
      {" calc 7 m 0", "0"},
      {" calc 12abc + 1", "13"},
      {" calc abc + 1", "1"},
      {" calc +5 + +5", "10"},
      {" calc 0000000000000000000007 + 1", "8"},
      {" calc -0001000000000 + 01000000000", "0"},
      {" calc '' * 3", "0"},
  };
  for (const ResultCase& c : cases) {
    sim::RunResult r = sim::Run(sim::WithTail(c.tail));
    EXPECT_TRUE(r.terminated) << c.tail;
    EXPECT_EQ(r.exit_code, 0) << c.tail;
    EXPECT_EQ(r.output, "") << c.tail;
    EXPECT_EQ(M().MasterVariable("RESULT"), c.result) << c.tail;
    EXPECT_EQ(M().OwnVariable("RESULT"), c.result) << c.tail;
    EXPECT_TRUE(M().violations.empty()) << c.tail;
  }
}

TEST(CalcTest, NothingBehindTheActionWordStoresZero) {
  sim::Config config = sim::WithTail(" calc");
  config.master_entries = {"RESULT=5"};
  sim::Run(config);
  EXPECT_EQ(M().MasterVariable("RESULT"), "0");
}

TEST(CalcTest, OperandOutOfRangeGetsTheComplaintAndLeavesResult) {
  std::vector<std::string> tails = {
      " calc -5 a 1000000001",
      // Worth more than 32 bits: refused rather than read wrapped (this one
      // would read as 705032704).
      " calc 5000000000 + 0",
      " calc 18446744073709551617 * 1",
  };
  // Each written value past the limits, as the left and as the right
  // operand, with either sign: those from 2,147,483,648 on would read
  // wrapped into the range (4000000000 as -294967296).
  for (const char* value : {"1000000001", "2147483647", "2147483648", "3000000000", "4000000000", "4294967295",
                            "4294967296", "99999999999"}) {
    for (const char* sign : {"", "-", "+"}) {
      tails.push_back(std::string(" calc ") + sign + value + " + 0");
      tails.push_back(std::string(" calc 0 - ") + sign + value);
    }
  }
  for (const std::string& text : tails) {
    const char* tail = text.c_str();
    sim::Config config = sim::WithTail(tail);
    config.master_entries = {"PATH=C:\\DOS", "RESULT=old", "X=1"};
    sim::Reset(config);
    std::string master = std::string(M().memory.begin() + (M().master_segment << 4),
                                     M().memory.begin() + ((M().master_segment + 0x20) << 4));
    uint16_t own = M().program_environment;
    std::vector<std::string> own_entries = M().Entries(own);
    sim::RunResult r = sim::Run();
    EXPECT_TRUE(r.terminated) << tail;
    EXPECT_EQ(r.exit_code, 254) << tail;
    EXPECT_EQ(r.output, kComplaint) << tail;
    EXPECT_EQ(std::string(M().memory.begin() + (M().master_segment << 4),
                          M().memory.begin() + ((M().master_segment + 0x20) << 4)),
              master)
        << tail;
    // Nothing was set or removed in the own environment either.
    EXPECT_EQ(M().OwnEnvironmentSegment(), own) << tail;
    EXPECT_EQ(M().Entries(own), own_entries) << tail;
    EXPECT_EQ(M().OwnVariable("RESULT"), "old") << tail;
  }
}

}  // namespace
