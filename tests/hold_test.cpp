// HOLD: the message words, the wait counted in changes of the clock's
// seconds field, and a waiting key that ends it and stays unread.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace {

TEST(HoldTest, PrintsEachWordWithOneBlank) {
  struct Case {
    const char* tail;
    const char* output;
  };
  const Case cases[] = {
      {" hold", ""},
      {" hold 0", ""},
      {" hold 0 Ready", "Ready "},
      {" hold abc Ready", "Ready "},
      {" hold 0 Press any key", "Press any key "},
      {" hold 0   Press,,any;key\tnow", "Press any key now "},
      {" hold 0 \"two  words\" x", "two  words x "},
      {" hold 0 a \"\" b", "a "},
      {" hold 0 \\\\65\\\\66 \\#[1m", "AB \x1b[1m "},
      {" HOLD 0 x", "x "},
  };
  for (const Case& c : cases) {
    sim::RunResult r = sim::Run(sim::WithTail(c.tail));
    EXPECT_TRUE(r.terminated) << c.tail;
    EXPECT_EQ(r.exit_code, 0) << c.tail;
    EXPECT_EQ(r.output, c.output) << c.tail;
    EXPECT_EQ(sim::TimeReadings(), 0u) << c.tail << ": no wait, no clock";
  }
}

TEST(HoldTest, EveryWordOfAFullTableIsPrintedOnce) {
  std::string tail = " hold 0";
  std::string message;
  for (int k = 2; k < 20; ++k) {
    tail += " w" + std::to_string(k);
    message += "w" + std::to_string(k) + " ";
  }
  sim::RunResult r = sim::Run(sim::WithTail(tail + " past table"));
  EXPECT_EQ(r.output, message);
}

// The wait ends at the n-th change of the seconds value after the first
// reading, whatever the size of each change.
TEST(HoldTest, CountsChangesOfTheSecondsField) {
  struct Case {
    const char* tail;
    std::vector<uint8_t> seconds;  // the clock's seconds, one per reading
    uint64_t readings;             // until the wait ends
  };
  const Case cases[] = {
      {" hold 1", {5, 5, 5, 6, 7}, 4},
      {" hold 2 Wait", {5, 5, 6, 6, 6, 7, 8}, 6},
      {" hold 3", {58, 59, 59, 0, 1}, 5},    // 59 to 0 is one change
      {" hold 2", {10, 40, 40, 39}, 4},      // a jump and a step back
      {" hold 65537", {3, 3, 4, 5}, 3},      // modulo 65,536: one change
      {" hold 65536", {}, 0},
      {" hold -65535", {1, 2, 3}, 2},
  };
  for (const Case& c : cases) {
    sim::Reset(sim::WithTail(c.tail));
    sim::ScriptSeconds(c.seconds);
    sim::RunResult r = sim::Run();
    EXPECT_TRUE(r.terminated) << c.tail;
    EXPECT_EQ(sim::TimeReadings(), c.readings) << c.tail;
  }
}

TEST(HoldTest, TheWaitLastsAtMostNSeconds) {
  // The clock runs by a hundredth per reading from a whole second on: the
  // first change is a whole second away, the longest wait.
  sim::Reset(sim::WithTail(" hold 2"));
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(sim::TimeReadings(), 201u);
}

TEST(HoldTest, MinusOneWaitsFor65535Changes) {
  sim::Config config = sim::WithTail(" hold -1");
  config.call_limit = 1000000;
  sim::Reset(config);
  sim::SetClockStep(100);  // every reading a new second
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(sim::TimeReadings(), 65536u);
}

TEST(HoldTest, AWaitingKeyEndsTheWaitAndStaysUnread) {
  // Typed before HOLD starts.
  sim::Reset(sim::WithTail(" hold 30 Go"));
  sim::TypeKeys("k");
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(r.output, "Go ");
  EXPECT_EQ(sim::TimeReadings(), 1u);
  EXPECT_EQ(sim::BiosKeys(), std::vector<uint16_t>{'k'});

  // Typed during the wait: noticed at the next pass.
  sim::Reset(sim::WithTail(" hold 30"));
  sim::KeyArrivesAfter(10, 0x1C0D);
  r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(sim::KeyboardRequests(), 11u);
  EXPECT_EQ(sim::TimeReadings(), 11u);
  EXPECT_EQ(sim::BiosKeys(), std::vector<uint16_t>{0x1C0D});

  // With no wait the keyboard is not asked.
  sim::Reset(sim::WithTail(" hold 0"));
  sim::TypeKeys("k");
  sim::Run();
  EXPECT_EQ(sim::KeyboardRequests(), 0u);
}

}  // namespace
