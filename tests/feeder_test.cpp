// The keystroke feeder: key string tokens, pauses counted in checks, the
// feeder's own way out, and its place in the interrupt 16h chain.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "system/feeder.h"

namespace {

sim::Machine& M() { return sim::machine(); }

bool FeederIn() { return platform::SameFarPointer(M().Vector(0x16), platform::FeederEntryAddress()); }
bool BiosIn() { return platform::SameFarPointer(M().Vector(0x16), sim::kBiosKeyboard); }

uint16_t Read() { return sim::KeyboardService(0x00); }

// A check: the key code, and whether one was reported available.
struct Check {
  uint16_t code;
  bool available;
};
Check CheckKey(uint8_t function = 0x01) {
  bool none = false;
  uint16_t code = sim::KeyboardService(function, &none);
  return Check{code, !none};
}

// Checks until one reports a key (at most limit); the number of checks that
// reported none.
int ChecksWithoutKey(int limit = 4000) {
  int n = 0;
  while (n < limit) {
    Check c = CheckKey();
    if (c.available) return n;
    EXPECT_EQ(c.code, 0) << "no key means AX = 0";
    ++n;
  }
  return n;
}

void Start(const std::string& keys) {
  sim::Reset(sim::Config());
  // The feeder reads the text where it lies.
  static std::string held;
  held = keys;
  InstallFeeder(held.c_str());
}

TEST(FeederTest, ReadsHandOutTheKeysOfTheStringAndTheLastTakesTheFeederOut) {
  struct Case {
    const char* keys;
    std::vector<uint16_t> codes;
  };
  const Case cases[] = {
      {"abc", {0x61, 0x62, 0x63}},
      {"dir\\13", {0x64, 0x69, 0x72, 0x0D}},
      {"\\\\", {0x5C}},
      {"a\\\\b", {0x61, 0x5C, 0x62}},
      {"\\65x", {0x41, 0x78}},
      {"\\x", {0x0000, 0x78}},
      {"ab\\", {0x61, 0x62, 0x0000}},
      {"\\\\\\", {0x5C, 0x0000}},
      {"\\7181", {0x1C0D}},
      {"\\283", {0x011B}},
      {"\\15104", {0x3B00}},
      {"\\65601", {0x0041}},  // numbers wrap modulo 65,536
      {"\\0065", {0x41}},
      // The bytes on either side of the digits end a number.
      {"\\65:", {0x41, 0x3A}},
      {"\\65/", {0x41, 0x2F}},
      {"\\299\\301", {0x012B, 0x012D}},
      {"\\1\\2", {0x01, 0x02}},
      // Bytes stand for themselves: no case change, high bytes included.
      {"Ab\xE9\x7F", {0x41, 0x62, 0xE9, 0x7F}},
      // A read steps over pause tokens at once.
      {"a\\300b", {0x61, 0x62}},
      {"\\300x", {0x78}},
      {"\\65836y", {0x79}},
      {"\\0300z", {0x7A}},
      {"\\300\\300\\300q", {0x71}},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    sim::TypeKeys("Z");  // typed meanwhile: comes after the string
    for (size_t i = 0; i < c.codes.size(); ++i) {
      EXPECT_TRUE(FeederIn()) << c.keys << " before read " << i;
      EXPECT_EQ(Read(), c.codes[i]) << c.keys << " read " << i;
    }
    EXPECT_TRUE(BiosIn()) << c.keys;
    EXPECT_EQ(M().dos_calls_in_handler, 0) << c.keys << ": the entry takes the feeder out without DOS";
    EXPECT_EQ(Read(), 'Z') << c.keys;
  }
}

TEST(FeederTest, AKeyStaysReportedByChecksUntilItIsRead) {
  Start("ab");
  for (uint8_t function : {0x01, 0x11, 0x01}) {
    Check c = CheckKey(function);
    EXPECT_TRUE(c.available);
    EXPECT_EQ(c.code, 0x61);
  }
  EXPECT_EQ(sim::KeyboardService(0x10), 0x61);
  Check c = CheckKey(0x11);
  EXPECT_TRUE(c.available);
  EXPECT_EQ(c.code, 0x62);
  EXPECT_TRUE(FeederIn()) << "a check never takes the feeder out";
  EXPECT_EQ(Read(), 0x62);
  EXPECT_TRUE(BiosIn());
}

TEST(FeederTest, KeyCodeZeroIsReportedAvailable) {
  Start("\\0x");
  Check c = CheckKey();
  EXPECT_TRUE(c.available);
  EXPECT_EQ(c.code, 0);
}

TEST(FeederTest, EachPauseHoldsBack256Checks) {
  struct Case {
    const char* keys;
    int checks;
    uint16_t key;
  };
  const Case cases[] = {
      {"b", 0, 0x62},          {"\\300b", 256, 0x62},      {"\\65836b", 256, 0x62},
      {"\\0300b", 256, 0x62},  {"\\300\\300b", 512, 0x62}, {"\\300\\\\", 256, 0x5C},
      {"\\300\\300\\300\\7181", 768, 0x1C0D},
  };
  for (const Case& c : cases) {
    Start(c.keys);
    EXPECT_EQ(ChecksWithoutKey(), c.checks) << c.keys;
    EXPECT_EQ(Read(), c.key) << c.keys;
    EXPECT_TRUE(BiosIn()) << c.keys;
  }
}

TEST(FeederTest, APauseAfterAKeyAndAReadInTheMiddleOfAPause) {
  Start("a\\300b\\300c");
  EXPECT_EQ(Read(), 0x61);
  // 255 checks report none and the 256th passes the pause, also with none.
  for (int i = 0; i < 255; ++i) ASSERT_FALSE(CheckKey().available) << i;
  EXPECT_TRUE(FeederIn()) << "still on the pause";
  EXPECT_FALSE(CheckKey().available);
  Check c = CheckKey();
  EXPECT_TRUE(c.available);
  EXPECT_EQ(c.code, 0x62);
  EXPECT_EQ(Read(), 0x62);
  // A read in the middle of the next pause skips it; the count starts anew
  // at the pause after it.
  for (int i = 0; i < 100; ++i) ASSERT_FALSE(CheckKey().available);
  EXPECT_EQ(Read(), 0x63);
  EXPECT_TRUE(BiosIn());

  Start("a\\300b\\300c");
  EXPECT_EQ(Read(), 0x61);
  for (int i = 0; i < 100; ++i) ASSERT_FALSE(CheckKey().available);
  EXPECT_EQ(Read(), 0x62);
  EXPECT_EQ(ChecksWithoutKey(), 256) << "a read resets the pause count";
}

// Nothing left but pauses, or nothing at all: the feeder goes out and the
// previous handler answers, so the child gets real keys and never waits on
// the string.
TEST(FeederTest, WithNoKeyLeftThePreviousHandlerAnswers) {
  struct Case {
    const char* keys;
    int reads;   // keys read from the string first
    int checks;  // then checks answered with none by the string's pauses
  };
  const Case cases[] = {
      {"", 0, 0}, {"\\300", 0, 256}, {"a\\300", 1, 256}, {"a\\300\\300", 1, 512}, {"\\300\\0300", 0, 512},
  };
  for (const Case& c : cases) {
    // A read: it skips the pauses and hands over.
    Start(c.keys);
    sim::TypeKeys("Z");
    for (int i = 0; i < c.reads; ++i) Read();
    EXPECT_EQ(Read(), 'Z') << c.keys;
    EXPECT_TRUE(BiosIn()) << c.keys;

    // Checks: the pauses still count, then the real keyboard is reported.
    Start(c.keys);
    sim::TypeKeys("Z");
    for (int i = 0; i < c.reads; ++i) Read();
    EXPECT_EQ(ChecksWithoutKey(), c.checks) << c.keys;
    Check k = CheckKey();
    EXPECT_EQ(k.code, 'Z') << c.keys;
    EXPECT_TRUE(BiosIn()) << c.keys;
    EXPECT_EQ(KeyString[KeyPosition], 0) << c.keys;
    EXPECT_EQ(M().dos_calls_in_handler, 0) << c.keys << ": the entry takes the feeder out without DOS";
  }
}

const platform::FarPointer kOther = {0x0100, 0x9000};

// A handler of another program, in front of the BIOS, answering every
// function with a mark of its own.
void InstallOtherHandler(std::vector<uint8_t>* seen) {
  sim::InstallKeyboardHandler(kOther, [seen](uint8_t function, bool* zero_flag) -> uint16_t {
    seen->push_back(function);
    if (zero_flag) *zero_flag = false;
    return static_cast<uint16_t>(0x7700 | function);
  });
}

TEST(FeederTest, OtherFunctionsGoToThePreviousHandlerWhileKeysRemain) {
  sim::Reset(sim::Config());
  std::vector<uint8_t> seen;
  InstallOtherHandler(&seen);
  M().SetVector(0x16, kOther);
  InstallFeeder("ab");
  EXPECT_TRUE(platform::SameFarPointer(PreviousHandler, kOther));
  for (uint8_t function : {0x02, 0x12, 0x05, 0x03, 0x20, 0xFF}) {
    EXPECT_EQ(sim::KeyboardService(function), 0x7700 | function) << int(function);
  }
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x02, 0x12, 0x05, 0x03, 0x20, 0xFF}));
  EXPECT_EQ(Read(), 0x61) << "the position did not move";
  EXPECT_EQ(Read(), 0x62);
  EXPECT_TRUE(platform::SameFarPointer(M().Vector(0x16), kOther));
  EXPECT_EQ(Read(), 0x7700);
}

TEST(FeederTest, InstallingAgainChangesNothing) {
  Start("abc");
  EXPECT_EQ(Read(), 0x61);
  InstallFeeder("xyz");
  EXPECT_TRUE(platform::SameFarPointer(PreviousHandler, sim::kBiosKeyboard));
  EXPECT_EQ(Read(), 0x62);
  EXPECT_EQ(Read(), 0x63);
  EXPECT_TRUE(BiosIn());
}

TEST(FeederTest, RemoveTakesOutOnlyAFeederThatIsStillCurrent) {
  // Never installed: nothing changes.
  sim::Reset(sim::Config());
  RemoveFeeder();
  EXPECT_TRUE(BiosIn());

  // Installed: the previous handler comes back, and the keys left are gone.
  Start("abc");
  Read();
  RemoveFeeder();
  EXPECT_TRUE(BiosIn());
  RemoveFeeder();
  EXPECT_TRUE(BiosIn());

  // The vector names the feeder's entry, but this program never installed it
  // (a MAVO that ran at the same address before left it there): with no way
  // back known, the vector stays rather than point at 0000:0000.
  sim::Reset(sim::Config());
  M().SetVector(0x16, platform::FeederEntryAddress());
  RemoveFeeder();
  EXPECT_TRUE(FeederIn());

  // Another handler has gone in front of the feeder: the chain stays.
  std::vector<uint8_t> seen;
  Start("abc");
  InstallOtherHandler(&seen);
  M().SetVector(0x16, kOther);
  RemoveFeeder();
  EXPECT_TRUE(platform::SameFarPointer(M().Vector(0x16), kOther));
}

}  // namespace
