// COLOR over the simulated DOS: the bytes for each form of the command, the
// usage screen for unusable words, and how files named like the attribute
// codes take part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace {

const std::string kEnd = "\n\r";
const std::string kClear = "\x1b[2J";
const char kUsage[] = "usage";  // stands for the usage screen in the table

// The usage screen as the program shows it for an unknown action word.
std::string UsageScreen() { return sim::Run(sim::WithTail(" nonsense")).output; }

struct ColorCase {
  const char* tail;
  std::string output;  // kUsage for the usage screen
};

void ExpectOutput(const ColorCase& c, const sim::RunResult& result) {
  SCOPED_TRACE(c.tail);
  EXPECT_TRUE(result.terminated);
  EXPECT_EQ(result.exit_code, c.output == kUsage ? 255 : 0);
  EXPECT_EQ(result.output, c.output == kUsage ? UsageScreen() : c.output);
}

const ColorCase kCases[] = {
    {" color red", "\x1b[0;31m" + kEnd},
    {" color bright yellow on blue clear", "\x1b[0;1;33;44m" + kEnd + kClear},
    {" COLOR BLINKING Red Cyan", "\x1b[0;5;31;46m" + kEnd},
    {" color underline white on black", "\x1b[0;4;37;40m" + kEnd},
    {" color reverse green", "\x1b[0;7;32m" + kEnd},
    {" color magenta", "\x1b[0;35m" + kEnd},
    {" color normal", "\x1b[0;37;40m" + kEnd},
    {" color normal red on blue", "\x1b[0;37;40m" + kEnd},
    {" color Normal clear", "\x1b[0;37;40m" + kEnd + kClear},
    {" color normal x clear y", "\x1b[0;37;40m" + kEnd + kClear},
    {" color red on", "\x1b[0;31m" + kEnd},
    {" color red clear", "\x1b[0;31m" + kEnd + kClear},
    {" color red clear blue", "\x1b[0;31m" + kEnd + kClear},
    {" color red on clear", "\x1b[0;31m" + kEnd + kClear},
    {" color red blue green", "\x1b[0;31;44m" + kEnd},
    {" color red blue green clear", "\x1b[0;31;44m" + kEnd + kClear},
    // "on" is only dropped where the background may follow.
    {" color red on on", kUsage},
    {" color", kUsage},
    {" color bright", kUsage},
    {" color red purple", kUsage},
    {" color purple", kUsage},
    {" color bright blinking red", kUsage},
    {" color on red", kUsage},
    {" color clear", kUsage},
};

TEST(ColorTest, WritesOneRenditionSequenceOrShowsTheUsageScreen) {
  for (const ColorCase& c : kCases) ExpectOutput(c, sim::Run(sim::WithTail(c.tail)));
}

// Files and directories in the current directory named like the codes 1, 4,
// 5 and 7 take part in dropping the attribute word.
struct FixtureCase {
  std::vector<std::string> files;  // in the current directory C:\WORK
  uint8_t attributes;
  ColorCase color;
};

TEST(ColorTest, FilesNamedLikeTheAttributeCodesTakePart) {
  const uint8_t normal = sim::attribute::kArchive;
  const FixtureCase cases[] = {
      // A directory 1 with a file: the word 1 yields 1\F.TXT, never 1, so
      // bright is not dropped and stands where the foreground belongs.
      {{"1\\F.TXT"}, normal, {" color bright red", kUsage}},
      {{"1\\F.TXT"}, normal, {" color red", "\x1b[0;31m" + kEnd}},
      {{"1\\F.TXT"}, normal, {" color underline red", "\x1b[0;4;31m" + kEnd}},
      {{"4\\F.TXT"}, normal, {" color underline red", kUsage}},
      // Two files: two values, neither of them 7.
      {{"7\\F.TXT", "7\\G.TXT"}, normal, {" color reverse red", kUsage}},
      // A plain file named 5 yields its name, which is 5.
      {{"5"}, normal, {" color blinking red", "\x1b[0;5;31m" + kEnd}},
      // A file with an extension does not match the bare word.
      {{"1.TXT"}, normal, {" color bright red", "\x1b[0;1;31m" + kEnd}},
      // A directory with nothing but a hidden file yields the word itself.
      {{"1\\H.TXT"}, sim::attribute::kHidden, {" color bright red", "\x1b[0;1;31m" + kEnd}},
  };
  for (const FixtureCase& c : cases) {
    sim::Reset(sim::WithTail(c.color.tail));
    sim::files().AddDirectory("C:\\WORK");
    for (const std::string& file : c.files) sim::files().AddFile("C:\\WORK\\" + file, 1, c.attributes);
    sim::files().SetCurrentDirectory("C:\\WORK");
    SCOPED_TRACE(c.files[0]);
    ExpectOutput(c.color, sim::Run());
  }
}

// Only the attribute's own code can drop its word: that one is searched,
// with the retry in a directory of its name, and nothing without an
// attribute.
TEST(ColorTest, OnlyTheGivenAttributesCodeIsSearched) {
  const struct {
    const char* tail;
    std::vector<std::string> searched;
  } cases[] = {
      {" color red", {}},
      {" color normal clear", {}},
      {" color red on blue", {}},
      {" color bright red", {"1", "1\\*.*"}},
      {" color reverse white on blue", {"7", "7\\*.*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    sim::Reset(sim::WithTail(c.tail));
    sim::files().searched.clear();
    sim::RunResult result = sim::Run();
    EXPECT_TRUE(result.terminated);
    EXPECT_EQ(sim::files().searched, c.searched);
    EXPECT_EQ(sim::files().find_next_calls, 0);
  }
}

}  // namespace
