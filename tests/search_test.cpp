// The file search over the simulated DOS: find-first with its two fallbacks,
// find-next, saving and restoring a search, the word loop and the size sum.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "system/search.h"

namespace {

using Texts = std::vector<std::string>;
using sim::files;
namespace attribute = sim::attribute;

// Every path that a search gives, FindFirst and then FindNext to the end.
Texts AllMatches(const char* pattern) {
  Texts paths;
  for (bool found = FindFirst(pattern); found; found = FindNext()) paths.push_back(search.path);
  return paths;
}

Texts loop_values;
void RecordValue() {
  SaveSearch();
  loop_values.push_back(loop_value);
  RestoreSearch();
}

// SetIteration over each of count words laid end to end.
Texts Iterate(const char* words, uint8_t count) {
  loop_values.clear();
  for (; count != 0; --count, words += strlen(words) + 1) SetIteration(words, RecordValue);
  return loop_values;
}

std::string Sum(const char* pattern) {
  char total[128];
  SumFileSizes(pattern, total);
  return total;
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset(sim::Config());
    // The root of C, a working directory UTIL, and a subdirectory DOW with
    // three normal files and a hidden one.
    files().AddFile("C:\\A.BAT", 10);
    files().AddFile("C:\\README", 20, attribute::kReadOnly);
    files().AddFile("C:\\IO.SYS", 40, attribute::kHidden | attribute::kSystem);
    files().AddFile("C:\\UTIL\\A.BAT", 1);
    files().AddFile("C:\\UTIL\\B.BAT", 2, attribute::kArchive | attribute::kReadOnly);
    files().AddFile("C:\\UTIL\\C.TXT", 4);
    files().AddFile("C:\\UTIL\\DOW\\ONE.TXT", 10);
    files().AddFile("C:\\UTIL\\DOW\\SECRET.TXT", 100, attribute::kHidden);
    files().AddFile("C:\\UTIL\\DOW\\TWO", 20, 0);
    files().AddFile("C:\\UTIL\\DOW\\THREE.DAT", 30);
    files().AddDirectory("C:\\UTIL\\DOW\\INNER");
    files().AddFile("C:\\UTIL\\DOW\\INNER\\DEEP.TXT", 1000);
    files().SetCurrentDirectory("C:\\UTIL");
    files().searched.clear();
  }
};

TEST_F(SearchTest, FindsWhatThePatternNamesWithItsDirectoryPartAsWritten) {
  struct Case {
    const char* pattern;
    Texts paths;
    Texts searched;  // what went to DOS, retries included
  };
  const Case cases[] = {
      // A lone backslash: every normal file of the root of the current drive.
      {"\\", {"\\A.BAT", "\\README"}, {"\\*.*"}},
      // A trailing backslash searches that directory at once.
      {"DOW\\", {"DOW\\ONE.TXT", "DOW\\TWO", "DOW\\THREE.DAT"}, {"DOW\\*.*"}},
      {"*.BAT", {"A.BAT", "B.BAT"}, {"*.BAT"}},
      {"c:\\util\\*.txt", {"c:\\util\\C.TXT"}, {"c:\\util\\*.txt"}},
      // A wildcard that matches nothing is not retried.
      {"*.XYZ", {}, {"*.XYZ"}},
      // A plain name that is no file is tried once as a directory.
      {"NOTE.TXT", {}, {"NOTE.TXT", "NOTE.TXT\\*.*"}},
      {"c.txt", {"C.TXT"}, {"c.txt"}},
      // A drive without a backslash: that drive's current directory.
      {"C:*.BAT", {"C:A.BAT", "C:B.BAT"}, {"C:*.BAT"}},
      // The name of a directory: its normal files, never the hidden one, nor
      // the contents of its own subdirectories.
      {"dow", {"dow\\ONE.TXT", "dow\\TWO", "dow\\THREE.DAT"}, {"dow", "dow\\*.*"}},
      {"dow\\inner", {"dow\\inner\\DEEP.TXT"}, {"dow\\inner", "dow\\inner\\*.*"}},
      // A drive alone has an empty name part: its root, not its current
      // directory.
      {"C:", {"C:\\A.BAT", "C:\\README"}, {"C:", "C:\\*.*"}},
      // An empty pattern is retried as "\*.*".
      {"", {"\\A.BAT", "\\README"}, {"", "\\*.*"}},
      // A hidden or system file is never found, not even by its name.
      {"\\IO.SYS", {}, {"\\IO.SYS", "\\IO.SYS\\*.*"}},
      {"Q:\\*.*", {}, {"Q:\\*.*"}},
      {"NODIR\\A.BAT", {}, {"NODIR\\A.BAT", "NODIR\\A.BAT\\*.*"}},
      // Only a wildcard in the name part stops the retry.
      {"D?W\\X", {}, {"D?W\\X", "D?W\\X\\*.*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    files().searched.clear();
    EXPECT_EQ(AllMatches(c.pattern), c.paths);
    EXPECT_EQ(files().searched, c.searched);
  }
}

TEST_F(SearchTest, ADirectoryWithATrailingBackslashIsSearchedAtOnce) {
  files().SetCurrentDirectory("C:\\");
  EXPECT_EQ(AllMatches("UTIL\\"), (Texts{"UTIL\\A.BAT", "UTIL\\B.BAT", "UTIL\\C.TXT"}));
  EXPECT_EQ(files().searched, Texts{"UTIL\\*.*"});
}

TEST_F(SearchTest, NoSearchGoesOnAfterAFailedFindFirst) {
  EXPECT_FALSE(FindNext());  // nothing was searched yet
  ASSERT_TRUE(FindFirst("*.BAT"));
  EXPECT_FALSE(FindFirst("*.XYZ"));
  EXPECT_FALSE(FindNext());
  ASSERT_TRUE(FindFirst("*.BAT"));
  EXPECT_FALSE(FindFirst(std::string(60, 'X').c_str()));
  EXPECT_FALSE(FindNext());
  EXPECT_EQ(files().find_next_calls, 0);
}

// A name without wildcards matches one file: DOS is not asked for another.
// A pattern, or the "*.*" of a directory's retry, goes on through DOS.
TEST_F(SearchTest, FindNextAsksDosOnlyAfterAPattern) {
  const struct {
    const char* pattern;
    Texts matches;
    int find_next_calls;
  } cases[] = {
      {"A.BAT", {"A.BAT"}, 0},
      {"C:\\README", {"C:\\README"}, 0},
      {"A.B?T", {"A.BAT"}, 1},
      {"dow", {"dow\\ONE.TXT", "dow\\TWO", "dow\\THREE.DAT"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    files().find_next_calls = 0;
    EXPECT_EQ(AllMatches(c.pattern), c.matches);
    EXPECT_EQ(files().find_next_calls, c.find_next_calls);
  }
}

TEST_F(SearchTest, APatternIsSearchedOnlyWhileAMatchedNameStillFits) {
  // A name of twelve characters and its NUL fit behind a name part that
  // begins at index 51 at the latest; the pattern itself, with its NUL, must
  // fit in the 64 bytes.
  const std::string d50 = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FF";
  const std::string d51 = d50 + "F";
  ASSERT_EQ(d50.size(), 50u);
  files().AddFile(d50 + "\\ABCDEFGH.TXT", 7);
  files().AddFile(d51 + "\\ABCDEFGH.TXT", 7);
  const std::string match = d50 + "\\ABCDEFGH.TXT";
  ASSERT_EQ(match.size(), 63u);
  const struct {
    std::string pattern;
    Texts paths;
    Texts searched;
  } cases[] = {
      // A directory name: the retry puts the name part at index 51.
      {d50, {match}, {d50, d50 + "\\*.*"}},
      // One character more: the name itself is tried, the retry is not.
      {d51, {}, {d51}},
      // A trailing backslash puts the name part right behind it.
      {d50 + "\\", {match}, {d50 + "\\*.*"}},
      {d51 + "\\", {}, {}},
      // A wildcard pattern longer than fifty characters whose name part
      // begins early enough.
      {d50 + "\\*.TXT", {match}, {d50 + "\\*.TXT"}},
      {d51 + "\\*.TXT", {}, {}},
      // Sixty-three characters and the NUL fill the path exactly.
      {match, {match}, {match}},
      {match + "X", {}, {}},
      {std::string(200, 'x'), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    files().searched.clear();
    EXPECT_EQ(AllMatches(c.pattern.c_str()), c.paths);
    EXPECT_EQ(files().searched, c.searched);
    EXPECT_EQ(Sum(c.pattern.c_str()), c.paths.empty() ? "0" : "7");
  }
}

TEST_F(SearchTest, ARestoredSearchGoesOnWhereItStood) {
  ASSERT_TRUE(FindFirst("dow"));
  ASSERT_TRUE(FindNext());
  EXPECT_STREQ(search.path, "dow\\TWO");
  SaveSearch();
  EXPECT_EQ(AllMatches("\\"), (Texts{"\\A.BAT", "\\README"}));
  RestoreSearch();
  EXPECT_STREQ(search.path, "dow\\TWO");
  ASSERT_TRUE(FindNext());
  EXPECT_STREQ(search.path, "dow\\THREE.DAT");
  EXPECT_FALSE(FindNext());
}

TEST_F(SearchTest, RestoringMakesTheTransferAreaCurrentAgain) {
  ASSERT_TRUE(FindFirst("*.BAT"));
  SaveSearch();
  uint8_t elsewhere[128];
  platform::SetDiskTransferAddress(elsewhere);
  RestoreSearch();
  EXPECT_EQ(sim::machine().transfer_area, static_cast<void*>(search.transfer_area));
  ASSERT_TRUE(FindNext());
  EXPECT_STREQ(search.path, "B.BAT");
}

// A body that runs a whole search of its own, as STATUS's FILESIZE does.
Texts sums;
void SumAnotherDirectory() {
  SaveSearch();
  loop_values.push_back(loop_value);
  sums.push_back(Sum("\\"));
  RestoreSearch();
}

TEST_F(SearchTest, SetIterationRunsTheBodyOncePerMatchOrWithTheWordItself) {
  files().AddFile("C:\\UTIL\\ALL", 5);         // a file named like a word
  files().AddFile("C:\\UTIL\\DISK.TXT", 5);    // has an extension: no match
  files().AddDirectory("C:\\UTIL\\EMPTY");      // a directory without files
  files().AddFile("C:\\UTIL\\HIDDEN\\H.TXT", 5, attribute::kHidden);
  files().AddFile("C:\\UTIL\\YEAR", 5, attribute::kSystem);
  const char words[] = "1\0dow\0all\0disk\0empty\0hidden\0year\0*.XYZ";
  EXPECT_EQ(Iterate(words, 8), (Texts{"1", "dow\\ONE.TXT", "dow\\TWO", "dow\\THREE.DAT", "ALL", "disk", "empty",
                                      "hidden", "year", "*.XYZ"}));
  // Only the words asked for.
  EXPECT_EQ(Iterate(words, 2), (Texts{"1", "dow\\ONE.TXT", "dow\\TWO", "dow\\THREE.DAT"}));
}

TEST_F(SearchTest, ABodyWithASearchOfItsOwnLeavesTheLoopUndisturbed) {
  loop_values.clear();
  sums.clear();
  SetIteration("dow", SumAnotherDirectory);
  EXPECT_EQ(loop_values, (Texts{"dow\\ONE.TXT", "dow\\TWO", "dow\\THREE.DAT"}));
  EXPECT_EQ(sums, Texts(3, "30"));
}

TEST_F(SearchTest, SumFileSizesAddsTheNormalFilesInWrapping32Bits) {
  files().AddFile("C:\\BIG\\HALF1", 0x40000000);
  files().AddFile("C:\\BIG\\HALF2", 0x40000000);
  files().AddFile("C:\\WRAP\\MAX", 0xFFFFFFFF);
  files().AddFile("C:\\WRAP\\TWO", 2);
  files().AddDirectory("C:\\UTIL\\EMPTY");
  files().AddFile("C:\\UTIL\\EMPTY\\H.TXT", 9, attribute::kHidden);
  const struct {
    const char* pattern;
    const char* total;
  } cases[] = {
      {"dow", "60"},  // 10 + 20 + 30; hidden and nested files do not count
      {"*.BAT", "3"},
      {"*.*", "7"},
      {"*.XYZ", "0"},
      {"EMPTY", "0"},
      {"\\BIG\\", "-2147483648"},  // 2^31 reads as signed
      {"\\WRAP", "1"},             // 2^32 + 1 keeps its low 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Sum(c.pattern), c.total);
  }
  // The destination may be the buffer that holds the pattern.
  char text[128] = "dow";
  SumFileSizes(text, text);
  EXPECT_STREQ(text, "60");
}

// The simulated function 4Eh compares names the way DOS does.
TEST(SimulatedSearch, MatchesNamesAsDosDoes) {
  sim::Reset(sim::Config());
  for (const char* name : {"A.BAT", "AB.BAT", "ABC", "ABC.D", "VERYLONG.TXT", "X.TX"})
    files().AddFile(std::string("C:\\") + name, 1);
  files().AddFile("C:\\LABEL", 0, attribute::kVolume);
  files().AddDirectory("C:\\SUBDIR");
  const struct {
    const char* pattern;
    Texts names;
  } cases[] = {
      {"*.*", {"A.BAT", "AB.BAT", "ABC", "ABC.D", "VERYLONG.TXT", "X.TX"}},
      {"*", {"ABC"}},  // a name without a dot: files without extension
      {"abc", {"ABC"}},
      {"?.BAT", {"A.BAT"}},
      {"??.BAT", {"A.BAT", "AB.BAT"}},  // "?" also matches the blank filler
      {"A*.B*", {"A.BAT", "AB.BAT"}},
      {"A*X.BAT", {"A.BAT", "AB.BAT"}},  // nothing after "*" counts
      {"ABC.*", {"ABC", "ABC.D"}},
      {"VERYLONGNAME.TXTS", {"VERYLONG.TXT"}},  // cut to 8 and 3
      {"X.TX?", {"X.TX"}},
      {"C:\\", {}},  // an empty name part matches nothing
      {"SUBDIR", {}},
      {"LABEL", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    Texts names;
    uint8_t area[128];
    platform::SetDiskTransferAddress(area);
    for (bool found = platform::FindFirstFile(c.pattern, 0); found; found = platform::FindNextFile())
      names.push_back(reinterpret_cast<const char*>(area + 0x1E));
    EXPECT_EQ(names, c.names);
  }
}

TEST(SimulatedSearch, ASearchGoesOnFromACopyOfTheTransferArea) {
  sim::Reset(sim::Config());
  for (const char* name : {"A", "B", "C"}) files().AddFile(std::string("C:\\") + name, 1);
  uint8_t area[128], copy[128];
  platform::SetDiskTransferAddress(area);
  ASSERT_TRUE(platform::FindFirstFile("*", 0));
  memcpy(copy, area, sizeof area);
  ASSERT_TRUE(platform::FindNextFile());
  ASSERT_TRUE(platform::FindNextFile());
  EXPECT_FALSE(platform::FindNextFile());
  memcpy(area, copy, sizeof area);
  ASSERT_TRUE(platform::FindNextFile());
  EXPECT_STREQ(reinterpret_cast<const char*>(area + 0x1E), "B");
}

}  // namespace
