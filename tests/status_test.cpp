// STATUS over the simulated DOS: which variables each command line sets or
// removes, the text of every value, and how files and directories named like
// the option words take part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "system/search.h"
#include "system/status_values.h"
#include "text/decimal.h"

namespace {

using Texts = std::vector<std::string>;
using sim::files;
using Prepare = std::function<void()>;

const Texts kThirteen = {"DIR",      "DISK", "DISKSPACE", "DOM",    "DOW",   "EMMFREE", "EMMSTATUS",
                         "FILESIZE", "HOUR", "MINUTE",    "MONTH",  "SECOND", "YEAR"};
const Texts kStart = {"COMSPEC", "PATH"};

Texts operator+(Texts a, const Texts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The names in the master environment, in block order.
Texts MasterNames() {
  Texts names;
  sim::Machine& m = sim::machine();
  for (const std::string& entry : m.Entries(m.master_segment)) names.push_back(entry.substr(0, entry.find('=')));
  return names;
}

// Runs STATUS on a machine with the given master entries (after COMSPEC and
// PATH) and whatever the setup adds; STATUS never prints.
void RunStatus(const std::string& tail, const Texts& entries = {}, const Prepare& setup = nullptr) {
  sim::Config config = sim::WithTail(tail);
  config.master_paragraphs = 0x40;
  for (const std::string& entry : entries) config.master_entries.push_back(entry);
  sim::Reset(config);
  if (setup) setup();
  sim::RunResult result = sim::Run();
  EXPECT_TRUE(result.terminated);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
}

std::string Master(const std::string& name) { return sim::machine().MasterVariable(name); }

TEST(StatusTest, TheOptionChoosesWhatIsSetAndClearRemovesInFront) {
  const Texts before = {"RESULT=1", "STRING=s", "DOW=old", "KEEP=1"};
  const Texts kept = kStart + Texts{"RESULT", "STRING", "DOW", "KEEP"};
  const Texts cleared = kStart + Texts{"KEEP"};
  const struct {
    const char* tail;
    Texts names;
  } cases[] = {
      {" status", kept},
      {" status dow", kStart + Texts{"RESULT", "STRING", "KEEP", "DOW"}},
      {" STATUS DOW", kStart + Texts{"RESULT", "STRING", "KEEP", "DOW"}},
      {" status Dow", kStart + Texts{"RESULT", "STRING", "KEEP", "DOW"}},
      {" status dow month", kStart + Texts{"RESULT", "STRING", "KEEP", "DOW"}},
      {" status all", kStart + Texts{"RESULT", "STRING", "KEEP"} + kThirteen},
      {" status ALL", kStart + Texts{"RESULT", "STRING", "KEEP"} + kThirteen},
      {" status clear", cleared},
      {" status CLEAR all", cleared + kThirteen},
      {" status clear clear dow", cleared + Texts{"DOW"}},
      {" status dow clear", kStart + Texts{"RESULT", "STRING", "KEEP", "DOW"}},
      {" status result", kept},
      {" status string", kept},
      {" status allx", kept},
      {" status \"\" dow", kept},
      {" status x clear", kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    RunStatus(c.tail, before);
    EXPECT_EQ(MasterNames(), c.names);
  }
}

TEST(StatusTest, ClearRemovesTheFifteenVariablesOfTheQueries) {
  Texts entries = {"KEEP=1", "RESULT=42", "STRING=typed"};
  for (const std::string& name : kThirteen) entries.push_back(name + "=x");
  RunStatus(" status clear", entries);
  EXPECT_EQ(MasterNames(), kStart + Texts{"KEEP"});
}

// A machine on Sunday, 7 March 2027 at 09:05:03 in C:\UTIL\BIN, with drives
// of distinct sizes and a working expanded-memory manager.
void SundayMorning() {
  sim::SetClock(platform::Date{2027, 3, 7, 0}, 9, 5, 3);
  files().AddDrive('A', sim::DriveSpace{1, 512, 700, 2847});  // 358400 bytes free
  files().AddDrive('C', sim::DriveSpace{4, 512, 1000, 2000});  // 2048000
  files().AddDrive('D', sim::DriveSpace{64, 512, 65535, 65535});  // 2147450880
  files().AddDrive('E', sim::DriveSpace{128, 512, 100, 100});  // 64 KB clusters
  // Figures no DOS gives, whose product passes 31 bits: FFFD0002h.
  files().AddDrive('F', sim::DriveSpace{65534, 65535, 1000, 1000});
  files().AddFile("C:\\UTIL\\BIN\\A.BAT", 100);
  files().AddFile("C:\\UTIL\\BIN\\B.BAT", 20);
  files().AddFile("C:\\UTIL\\BIN\\C.TXT", 3);
  files().AddFile("C:\\UTIL\\BIN\\H.BAT", 4000, sim::attribute::kHidden);
  files().AddFile("C:\\UTIL\\BIN\\SUB\\D.TXT", 5000);
  files().AddFile("C:\\ROOT.TXT", 7);
  files().AddFile("D:\\ON_D.TXT", 9);
  files().SetCurrentDirectory("C:\\UTIL\\BIN");
  sim::ems().free_pages = 64;
}

struct ValueCase {
  const char* tail;
  Prepare setup;  // after SundayMorning
  const char* name;
  const char* value;
};

TEST(StatusTest, EachValueIsStoredAsItsText) {
  auto in_root = [] { files().SetCurrentDirectory("C:\\"); };
  auto on_a = [] { files().SetCurrentDrive('A'); };
  auto midnight = [] { sim::SetClock(platform::Date{1980, 1, 1, 2}, 0, 0, 0); };
  auto saturday = [] { sim::SetClock(platform::Date{2099, 12, 26, 6}, 23, 59, 59); };
  auto no_manager = [] { sim::ems().Remove(); };
  auto failing = [] { sim::ems().status = 0x84; };
  auto no_pages = [] { sim::ems().page_count_status = 0x85; };
  auto all_pages = [] { sim::ems().free_pages = 65535; };
  const ValueCase cases[] = {
      {" status dir", nullptr, "DIR", "\\UTIL\\BIN\\"},
      // The root is one backslash, so that %DIR%NAME is a path there too.
      {" status dir", in_root, "DIR", "\\"},
      {" status disk", nullptr, "DISK", "C:"},
      {" status disk", on_a, "DISK", "A:"},
      {" status dom", nullptr, "DOM", "7"},
      {" status month", nullptr, "MONTH", "3"},
      {" status year", nullptr, "YEAR", "2027"},
      {" status hour", nullptr, "HOUR", "9"},
      {" status minute", nullptr, "MINUTE", "5"},
      {" status second", nullptr, "SECOND", "3"},
      {" status dow", nullptr, "DOW", "SUNDAY"},
      {" status hour", midnight, "HOUR", "0"},
      {" status minute", midnight, "MINUTE", "0"},
      {" status year", midnight, "YEAR", "1980"},
      {" status dom", midnight, "DOM", "1"},
      {" status dow", midnight, "DOW", "TUESDAY"},
      {" status dow", saturday, "DOW", "SATURDAY"},
      {" status second", saturday, "SECOND", "59"},
      {" status month", saturday, "MONTH", "12"},
      // A text that begins with a letter and a colon names that drive,
      // whatever follows; anything else is the default drive.
      {" status diskspace", nullptr, "DISKSPACE", "2048000"},
      {" status diskspace c:", on_a, "DISKSPACE", "2048000"},
      {" status diskspace C:", on_a, "DISKSPACE", "2048000"},
      {" status diskspace", on_a, "DISKSPACE", "358400"},
      {" status diskspace C:\\", on_a, "DISKSPACE", "2048000"},
      {" status diskspace d:\\APP\\SETUP", on_a, "DISKSPACE", "2147450880"},
      {" status diskspace Q:\\APP", nullptr, "DISKSPACE", "0"},
      {" status diskspace \\APP", on_a, "DISKSPACE", "358400"},
      {" status diskspace CD", on_a, "DISKSPACE", "358400"},
      {" status diskspace 1:", on_a, "DISKSPACE", "358400"},
      {" status diskspace @:", on_a, "DISKSPACE", "358400"},
      // Z is the last drive letter; the byte after it, in either case, is
      // none.
      {" status diskspace Z:", on_a, "DISKSPACE", "0"},
      {" status diskspace [:", on_a, "DISKSPACE", "358400"},
      {" status diskspace {:", on_a, "DISKSPACE", "358400"},
      {" status diskspace d:", nullptr, "DISKSPACE", "2147450880"},
      {" status diskspace Q:", nullptr, "DISKSPACE", "0"},
      // Bytes per cluster keep their low 16 bits.
      {" status diskspace E:", nullptr, "DISKSPACE", "0"},
      {" status diskspace F:", nullptr, "DISKSPACE", "2000"},
      {" status clear diskspace D:", nullptr, "DISKSPACE", "2147450880"},
      {" status emmfree", nullptr, "EMMFREE", "1048576"},
      {" status emmstatus", nullptr, "EMMSTATUS", "T"},
      {" status emmfree", all_pages, "EMMFREE", "1073725440"},
      {" status emmfree", no_manager, "EMMFREE", "0"},
      {" status emmstatus", no_manager, "EMMSTATUS", "F"},
      {" status emmfree", failing, "EMMFREE", "0"},
      {" status emmstatus", failing, "EMMSTATUS", "F"},
      {" status emmfree", no_pages, "EMMFREE", "0"},
      {" status emmstatus", no_pages, "EMMSTATUS", "T"},
      // Normal files of the current directory; hidden files and the
      // contents of subdirectories never count.
      {" status filesize", nullptr, "FILESIZE", "123"},
      {" status filesize *.BAT", nullptr, "FILESIZE", "120"},
      {" status filesize sub", nullptr, "FILESIZE", "5000"},
      {" status filesize \\", nullptr, "FILESIZE", "7"},
      {" status filesize D:", nullptr, "FILESIZE", "9"},
      {" status filesize NOTHING", nullptr, "FILESIZE", "0"},
      {" status filesize ..\\BIN\\SUB\\", nullptr, "FILESIZE", "5000"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.tail);
    RunStatus(c.tail, {}, [&c] {
      SundayMorning();
      if (c.setup) c.setup();
    });
    EXPECT_EQ(Master(c.name), c.value);
    // Each computation sets its own variable and no other.
    EXPECT_EQ(MasterNames(), kStart + Texts{c.name});
  }
}

TEST(StatusTest, AllComputesEveryValueAndPassesTheParameterToBoth) {
  RunStatus(" status all D:", {}, SundayMorning);
  const Texts values = {"\\UTIL\\BIN\\", "C:", "2147450880", "7", "SUNDAY", "1048576", "T", "9",
                        "9",            "5",  "3",          "3", "2027"};
  for (size_t i = 0; i < kThirteen.size(); ++i) EXPECT_EQ(Master(kThirteen[i]), values[i]) << kThirteen[i];
  EXPECT_EQ(MasterNames(), kStart + kThirteen);
}

// "all" totals FILESIZE's "*.*" on the walk that looks for names without an
// extension, which also meets directories, hidden and system files: the
// total is that of FILESIZE's own walk over the normal files.
TEST(StatusTest, AllTotalsTheSameFilesAsFileSizeAlone) {
  auto directory = [] {
    files().AddDirectory("C:\\WORK");
    files().AddFile("C:\\WORK\\A.TXT", 1);
    files().AddFile("C:\\WORK\\R.TXT", 20, sim::attribute::kReadOnly);
    files().AddFile("C:\\WORK\\P.TXT", 300, 0);
    files().AddFile("C:\\WORK\\NOTES", 4000);
    files().AddFile("C:\\WORK\\H.TXT", 50000, sim::attribute::kHidden);
    files().AddFile("C:\\WORK\\S.SYS", 600000, sim::attribute::kSystem);
    files().AddFile("C:\\WORK\\SUB\\X.TXT", 7000000);
    files().SetCurrentDirectory("C:\\WORK");
  };
  for (const char* tail : {" status filesize", " status all", " status clear all"}) {
    SCOPED_TRACE(tail);
    RunStatus(tail, {}, directory);
    EXPECT_EQ(Master("FILESIZE"), "4321");
  }
}

// The values of one run come from one reading of the clock: read one call
// each, HOUR, MINUTE and SECOND of 10:59:59 could come from both sides of
// 11:00 (here the clock runs on a second at every reading).
TEST(StatusTest, AllReadsTheClockOnce) {
  RunStatus(" status all", {}, [] {
    sim::SetClock(platform::Date{2026, 12, 31, 4}, 10, 59, 59);
    sim::SetClockStep(100);
  });
  EXPECT_EQ(Master("HOUR"), "10");
  EXPECT_EQ(Master("MINUTE"), "59");
  EXPECT_EQ(Master("SECOND"), "59");
  EXPECT_EQ(Master("DOM"), "31");
  EXPECT_EQ(Master("DOW"), "THURSDAY");
  EXPECT_EQ(sim::TimeReadings(), 1u);
}

TEST(StatusTest, NoExpandedMemoryCallWithoutAManager) {
  const struct {
    const char* what;
    Prepare setup;
  } cases[] = {
      {"removed", [] { sim::ems().Remove(); }},
      // A vector into a segment without the device name: no manager either.
      {"other name",
       [] {
         sim::ems().Remove();
         const char name[] = "EMMXXXX1";
         for (int i = 0; i < 8; ++i) sim::machine().At(0xC800, static_cast<uint16_t>(0x0A + i)) = name[i];
         sim::machine().SetVector(0x67, platform::FarPointer{0x0012, 0xC800});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunStatus(" status all", {}, c.setup);
    EXPECT_EQ(Master("EMMSTATUS"), "F");
    EXPECT_EQ(Master("EMMFREE"), "0");
    EXPECT_EQ(sim::ems().calls, 0);
  }
}

TEST(StatusTest, TheExpandedMemoryStatusIsLeftInTheStatusWord) {
  const struct {
    const char* what;
    Prepare setup;
    uint16_t status;
    const char* free;
  } cases[] = {
      {"working", [] {}, 0, "1048576"},
      {"missing", [] { sim::ems().Remove(); }, 0x80, "0"},
      {"failing", [] { sim::ems().status = 0x81; }, 0x81, "0"},
      {"no page count", [] { sim::ems().page_count_status = 0x84; }, 0x84, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset(sim::Config());
    c.setup();
    char text[128];
    QueryEmsFree(text);
    EXPECT_EQ(StatusWord, c.status);
    EXPECT_STREQ(text, c.free);
  }
}

// Files and directories in the current directory named like the words.
TEST(StatusTest, FilesAndDirectoriesNamedLikeTheWordsTakePart) {
  const Texts before = {"DOW=old", "RESULT=1"};
  const struct {
    const char* tail;
    Texts files;  // in C:\WORK, the current directory
    Texts names;
  } cases[] = {
      {" status all", {"ALL\\F.TXT"}, kStart + Texts{"DOW", "RESULT"}},
      {" status all", {"ALL"}, kStart + Texts{"RESULT"} + kThirteen},
      {" status dow", {"DOW\\REPORT.TXT"}, kStart + Texts{"DOW", "RESULT"}},
      {" status all", {"DOW\\REPORT.TXT"}, kStart + Texts{"RESULT"} + kThirteen},
      // One of the paths as the option: the loop reaches it after another.
      {" status dow\\TWO.TXT", {"DOW\\ONE.TXT", "DOW\\TWO.TXT"}, kStart + Texts{"RESULT", "DOW"}},
      {" status clear", {"DOW\\REPORT.TXT"}, kStart + Texts{"DOW"}},
      {" status clear", {"DOW"}, kStart},
      {" status dow", {"DOW"}, kStart + Texts{"RESULT", "DOW"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tail) + " with " + c.files[0]);
    RunStatus(c.tail, before, [&c] {
      files().AddDirectory("C:\\WORK");
      for (const std::string& file : c.files) files().AddFile("C:\\WORK\\" + file, 1);
      files().SetCurrentDirectory("C:\\WORK");
    });
    EXPECT_EQ(MasterNames(), c.names);
  }
}

// The choice as a search of "all" and of the entry's word for each of the
// thirteen entries, behind a pass over all fifteen words for each "clear",
// makes it: the reference that STATUS's fewer searches must agree with.
const Texts kWords = {"dir",    "disk",  "diskspace", "dom",    "dow",  "emmfree", "emmstatus", "filesize",
                      "hour",   "minute", "month",    "second", "year", "result",  "string"};

std::string Capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

bool SameText(const std::string& a, const std::string& b) { return Capitals(a) == Capitals(b); }

Texts recorded;
void Record() { recorded.push_back(loop_value); }
Texts ValuesOf(const std::string& word) {
  recorded.clear();
  SetIteration(word.c_str(), Record);
  return recorded;
}

Texts ReferenceNames(const Texts& words, Texts names) {
  auto remove = [&names](const std::string& name) {
    names.erase(std::remove(names.begin(), names.end(), Capitals(name)), names.end());
  };
  size_t i = 1;
  for (; i < words.size() && SameText(words[i], "clear"); ++i)
    for (const std::string& word : kWords)
      for (const std::string& value : ValuesOf(word)) remove(value);
  const std::string option = i < words.size() ? words[i] : "";
  for (size_t entry = 0; entry < kThirteen.size(); ++entry) {
    Texts values = ValuesOf("all") + ValuesOf(kWords[entry]);
    for (const std::string& value : values)
      if (SameText(value, option)) {
        remove(kThirteen[entry]);
        names.push_back(kThirteen[entry]);
      }
  }
  return names;
}

Texts Words(const std::string& tail) {
  Texts words;
  size_t at = 0;
  while ((at = tail.find_first_not_of(' ', at)) != std::string::npos) {
    size_t end = tail.find(' ', at);
    words.push_back(tail.substr(at, end - at));
    at = end;
  }
  return words;
}

// Directories and files in the current directory C:\WORK named like the
// words, "all" and the names DOS keeps of the longer words, against option
// words, paths and clears.
TEST(StatusTest, EveryChoiceIsTheOneEachWordsSearchMakes) {
  const Texts before = {"DOW=old", "RESULT=1", "STRING=s", "ALL=a", "DOW\\ONE.TXT=1", "DISKSPAC=d", "KEEP=k"};
  const struct {
    const char* what;
    Texts files;      // under C:\WORK; a name ending in "\\" is a directory
    Texts hidden;     // hidden files under C:\WORK
  } setups[] = {
      {"nothing", {}, {}},
      {"a file ALL", {"ALL"}, {}},
      {"a directory ALL", {"ALL\\F.TXT"}, {}},
      {"an empty directory ALL", {"ALL\\"}, {}},
      {"a file DOW", {"DOW"}, {}},
      {"a directory DOW", {"DOW\\ONE.TXT", "DOW\\TWO.TXT"}, {}},
      {"a hidden file DOW", {}, {"DOW"}},
      {"a file DISKSPAC", {"DISKSPAC"}, {}},
      {"a directory DISKSPAC", {"DISKSPAC\\F.TXT"}, {}},
      {"a file EMMSTATU and a directory RESULT", {"EMMSTATU", "RESULT\\R.TXT"}, {}},
  };
  const char* const tails[] = {
      " status", " status all", " status ALL", " status dow", " status DOW", " status dow\\TWO.TXT",
      " status dow\\one.txt", " status DOW\\NONE.TXT", " status dow\\", " status all\\F.TXT",
      " status diskspace", " status diskspac", " status DISKSPAC", " status diskspace\\F.TXT",
      " status diskspac\\F.TXT", " status emmstatu", " status emmstatus", " status dowx", " status do",
      " status result", " status string", " status clear", " status clear dow", " status CLEAR clear all",
      " status clear dow\\TWO.TXT", " status clear diskspac", " status clear result", " status x clear",
      " status filesize", " status hour dow",
  };
  for (const auto& setup : setups) {
    for (const char* tail : tails) {
      SCOPED_TRACE(std::string(tail) + " with " + setup.what);
      sim::Config config = sim::WithTail(tail);
      config.master_paragraphs = 0x40;
      for (const std::string& entry : before) config.master_entries.push_back(entry);
      sim::Reset(config);
      files().AddDirectory("C:\\WORK");
      for (const std::string& file : setup.files) {
        if (file.back() == '\\')
          files().AddDirectory("C:\\WORK\\" + file.substr(0, file.size() - 1));
        else
          files().AddFile("C:\\WORK\\" + file, 1);
      }
      for (const std::string& file : setup.hidden) files().AddFile("C:\\WORK\\" + file, 1, sim::attribute::kHidden);
      files().SetCurrentDirectory("C:\\WORK");
      const Texts expected = ReferenceNames(Words(tail), MasterNames());
      sim::RunResult result = sim::Run();
      EXPECT_TRUE(result.terminated);
      EXPECT_EQ(MasterNames(), expected);
    }
  }
}

// What goes to DOS: first one search for the names without an extension,
// which are all that a word can find; where there is such a name, each word
// whose values can change the outcome, once, with the retry in the
// directory of that name; nothing for the others, nor for any word where
// there is none.
TEST(StatusTest, OnlyTheWordsThatCanDecideAreSearchedAndEachOnce) {
  Texts clear_all;
  for (const std::string& word : kWords) clear_all = clear_all + Texts{word, word + "\\*.*"};
  const struct {
    const char* tail;
    Texts files;  // under the current directory
    Texts searched;
    int find_next_calls;
  } cases[] = {
      {" status", {}, {}, 0},
      {" status x", {}, {}, 0},
      {" status result", {}, {}, 0},
      {" status dow", {}, {"*"}, 0},
      {" status DOW\\A.TXT", {}, {"*"}, 0},
      // "all" computes FILESIZE too, over "*.*": the one walk over the
      // directory's names takes its total on the way.
      {" status all", {}, {"*.*"}, 0},
      {" status all", {"A.TXT", "B.TXT"}, {"*.*"}, 2},
      // With a pattern FILESIZE walks for itself.
      {" status all *.TXT", {"A.TXT", "B.TXT"}, {"*", "*.TXT"}, 2},
      {" status diskspac", {}, {"*"}, 0},
      // A file of the word's name is its only value.
      {" status dow", {"DOW"}, {"*", "dow"}, 0},
      {" status all", {"ALL"}, {"*.*", "all"}, 1},
      // A directory of the word's name: its files are gone through, though
      // none of their paths can be an option without a backslash.
      {" status dow", {"DOW\\A.TXT", "DOW\\B.TXT"}, {"*", "dow", "dow\\*.*"}, 2},
      // Any name without an extension, a directory's too, brings the
      // searches of the words back.
      {" status dow", {"NOTES"}, {"*", "dow", "dow\\*.*"}, 0},
      {" status dow", {"SUB\\X.TXT"}, {"*", "dow", "dow\\*.*"}, 0},
      // FILESIZE's own search comes after the choice.
      {" status filesize *.BAT", {"A.BAT", "B.BAT"}, {"*", "*.BAT"}, 2},
      {" status filesize *.BAT", {"A.BAT", "B.BAT", "FILESIZE"}, {"*", "filesize", "*.BAT"}, 2},
      // The clear goes through every word once, however many clears there
      // are, and the option's word is not searched again; "all" is not a
      // clear word.
      {" status clear", {}, {"*"}, 0},
      {" status clear", {"NOTES"}, Texts{"*"} + clear_all, 0},
      {" status clear clear clear dow", {"NOTES"}, Texts{"*"} + clear_all, 0},
      {" status clear all", {"NOTES"}, Texts{"*.*", "all", "all\\*.*"} + clear_all, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    RunStatus(c.tail, {}, [&c] {
      files().AddDirectory("C:\\WORK");
      for (const std::string& file : c.files) files().AddFile("C:\\WORK\\" + file, 1);
      files().SetCurrentDirectory("C:\\WORK");
      files().searched.clear();
      files().find_next_calls = 0;
    });
    EXPECT_EQ(files().searched, c.searched);
    EXPECT_EQ(files().find_next_calls, c.find_next_calls);
  }
}

}  // namespace
