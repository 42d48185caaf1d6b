// The program runner: the order of the search through PATH, the candidates
// that are run, the interpreter fallback, the command tail and FCBs a child
// receives, drive selection, and texts too long for their buffers.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "main/dispatch.h"
#include "platform/sim/sim.h"
#include "system/feeder.h"
#include "system/runner.h"
#include "text/text.h"

namespace {

using Paths = std::vector<std::string>;

sim::Machine& M() { return sim::machine(); }

// The machine with these variables in the environment, started up so that
// the exec parameter block names the own environment.
void Start(const std::vector<std::string>& entries) {
  sim::Config config;
  config.master_entries = entries;
  config.master_paragraphs = 0x40;
  sim::Reset(config);
  StartUp();
}

// A caller's tail buffer: one free byte, then the text and a NUL.
struct Tail {
  char bytes[1 + 128];
  explicit Tail(const std::string& text) {
    memset(bytes, 0x55, sizeof bytes);
    memcpy(bytes + 1, text.c_str(), text.size() + 1);
  }
  char* text() { return bytes + 1; }
};

// The programs DOS was asked to run, in order.
Paths Tried() {
  Paths paths;
  for (const sim::Execution& e : sim::programs().executions) paths.push_back(e.path);
  return paths;
}

// The candidates the file search looked for, in order.
Paths Searched() { return sim::files().searched; }

std::string TailOf(const sim::Execution& e) { return std::string(e.tail.begin(), e.tail.end()); }

// Runs the name with the tail text; true when the program ended (a drive
// name comes back instead), with whatever exit code (the SENDKEY tests
// look at it).
bool RunWith(const char* name, const std::string& text, const char* keys = "k") {
  Tail tail(text);
  try {
    CopyText(LaunchDraft.tail + 1, tail.text());
    RunProgram(name, keys);
  } catch (const sim::Terminated&) {
    return true;
  }
  return false;
}

const std::vector<std::string> kTwoDirectories = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;D:\\UTIL\\"};

TEST(RunnerTest, LooksForTheNameThenInEachPathEntryThenRunsTheInterpreter) {
  struct Case {
    const char* path_variable;  // nullptr: PATH not set
    const char* name;
    Paths tries;  // looked for, before the interpreter runs
  };
  const Case cases[] = {
      {"PATH=C:\\DOS;D:\\UTIL\\", "edit",
       {"edit.com", "edit.exe", "C:\\DOS\\edit.com", "C:\\DOS\\edit.exe", "D:\\UTIL\\edit.com",
        "D:\\UTIL\\edit.exe"}},
      // A name with an extension is tried only as it is.
      {"PATH=C:\\DOS;D:\\UTIL\\", "prog.exe", {"prog.exe", "C:\\DOS\\prog.exe", "D:\\UTIL\\prog.exe"}},
      // A '.' in a directory name is no extension.
      {"PATH=C:\\TOOLS.V2", "prog",
       {"prog.com", "prog.exe", "C:\\TOOLS.V2\\prog.com", "C:\\TOOLS.V2\\prog.exe"}},
      {"PATH=C:\\DOS", "..\\prog", {"..\\prog.com", "..\\prog.exe", "C:\\DOS\\..\\prog.com", "C:\\DOS\\..\\prog.exe"}},
      // Empty entries mean the root of the current drive; a ';' at the end
      // adds none. Entries are taken as they are.
      {"PATH=;C:\\DOS", "edit", {"edit.com", "edit.exe", "\\edit.com", "\\edit.exe", "C:\\DOS\\edit.com", "C:\\DOS\\edit.exe"}},
      {"PATH=C:\\DOS;;d:\\util", "e.com",
       {"e.com", "C:\\DOS\\e.com", "\\e.com", "d:\\util\\e.com"}},
      {"PATH=C:\\DOS;", "e.com", {"e.com", "C:\\DOS\\e.com"}},
      {"PATH= C:\\A B ", "e.com", {"e.com", " C:\\A B \\e.com"}},
      {"PATH=", "e.com", {"e.com"}},
      {nullptr, "edit", {"edit.com", "edit.exe"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> entries = {"COMSPEC=C:\\COMMAND.COM"};
    if (c.path_variable) entries.push_back(c.path_variable);
    Start(entries);
    RunWith(c.name, " a\r");
    EXPECT_EQ(Searched(), c.tries) << c.name << " with " << (c.path_variable ? c.path_variable : "no PATH");
    EXPECT_EQ(Tried(), Paths{"C:\\COMMAND.COM"}) << c.name;
    std::string interpreter_text = std::string("/C ") + c.name + "  a";
    EXPECT_EQ(TailOf(sim::programs().executions.back()),
              std::string(1, static_cast<char>(interpreter_text.size())) + interpreter_text + "\r")
        << c.name;
  }
}

TEST(RunnerTest, TheFirstCandidateThatExistsRuns) {
  struct Case {
    const char* program;  // where the program is
    const char* name;
    Paths tries;  // run
  };
  const Case cases[] = {
      {"C:\\EDIT.COM", "edit", {"edit.com"}},
      {"C:\\EDIT.EXE", "edit", {"edit.exe"}},
      {"C:\\DOS\\EDIT.COM", "edit", {"C:\\DOS\\edit.com"}},
      {"D:\\UTIL\\EDIT.EXE", "Edit", {"D:\\UTIL\\Edit.exe"}},
      {"C:\\X.COM", "c:\\x", {"c:\\x.com"}},
  };
  for (const Case& c : cases) {
    Start(kTwoDirectories);
    sim::files().AddDrive('D');
    sim::programs().Add(c.program);
    RunWith(c.name, "\r");
    EXPECT_EQ(Tried(), c.tries) << c.program;
    EXPECT_TRUE(sim::programs().executions.back().ran) << c.program;
  }
}

// DOS would load any file it is given, and run a batch file's text as code
// (the simulated machine then crashes): only names ending in .COM or .EXE are
// executed, anything else reaches the interpreter, and the extension is
// looked for in the file name alone.
TEST(RunnerTest, OnlyComAndExeFilesAreExecutedTheRestGoesToTheInterpreter) {
  struct Case {
    const char* file;     // a file that is no program, or nullptr
    const char* program;  // a program, or nullptr
    const char* name;
    Paths tries;  // the interpreter last when nothing ran
  };
  const Case cases[] = {
      {"C:\\MYBATCH.BAT", nullptr, "mybatch.bat", {"C:\\COMMAND.COM"}},
      {"C:\\MYBATCH.BAT", nullptr, "MyBatch.Bat", {"C:\\COMMAND.COM"}},
      {"C:\\MYBATCH.BAT", nullptr, "mybatch", {"C:\\COMMAND.COM"}},
      {"C:\\BATS\\GO.BAT", nullptr, "c:\\bats\\go.bat", {"C:\\COMMAND.COM"}},
      {"C:\\DOS\\GO.BAT", nullptr, "go.bat", {"C:\\COMMAND.COM"}},
      {"C:\\DOS\\TOOL.BIN", nullptr, "tool.bin", {"C:\\COMMAND.COM"}},
      {"C:\\DOS\\TOOL", nullptr, "tool.", {"C:\\COMMAND.COM"}},
      // Either letter case of the two program extensions runs.
      {nullptr, "C:\\DOS\\EDIT.COM", "edit.Com", {"C:\\DOS\\edit.Com"}},
      {nullptr, "C:\\EDIT.EXE", "EDIT.EXE", {"EDIT.EXE"}},
      // A program in a directory whose name holds a '.'.
      {nullptr, "C:\\MY.DIR\\PROG.COM", "C:\\MY.DIR\\PROG", {"C:\\MY.DIR\\PROG.com"}},
      {nullptr, "C:\\MY.DIR\\PROG.EXE", "c:\\my.dir\\prog", {"c:\\my.dir\\prog.exe"}},
      {nullptr, "C:\\MY.DIR\\PROG.COM", "my.dir\\prog", {"my.dir\\prog.com"}},
      {"C:\\MY.DIR\\GO.BAT", nullptr, "\\my.dir\\go", {"C:\\COMMAND.COM"}},
      {nullptr, "C:\\TOOLS.V2\\PROG.EXE", "prog", {"C:\\TOOLS.V2\\prog.exe"}},
      {nullptr, "C:\\PROG.COM", "c:prog", {"c:prog.com"}},
  };
  for (const Case& c : cases) {
    Start({"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\TOOLS.V2"});
    sim::programs().Add("C:\\COMMAND.COM");
    if (c.file) sim::files().AddFile(c.file, 20);
    if (c.program) sim::programs().Add(c.program);
    try {
      RunWith(c.name, " one\r");
    } catch (const sim::Crashed& crash) {
      ADD_FAILURE() << c.name << ": the machine ran " << crash.path << " as code";
      continue;
    }
    EXPECT_EQ(Tried(), c.tries) << c.name;
    EXPECT_TRUE(sim::programs().executions.back().ran) << c.name;
    if (c.file)
      EXPECT_EQ(TailOf(sim::programs().executions.back()).substr(1), std::string("/C ") + c.name + "  one\r");
  }
}

// A candidate that exists but does not load is passed over: the next one
// runs, or the interpreter.
TEST(RunnerTest, CandidatesThatDoNotLoadArePassedOver) {
  struct Case {
    std::vector<const char*> damaged, programs;
    const char* name;
    Paths tries;  // run, in order
  };
  const Case cases[] = {
      {{"C:\\BIN\\TOOL.COM"}, {"C:\\BIN\\TOOL.EXE"}, "C:\\BIN\\TOOL", {"C:\\BIN\\TOOL.com", "C:\\BIN\\TOOL.exe"}},
      {{"C:\\DOS\\EDIT.EXE"}, {"D:\\UTIL\\EDIT.COM"}, "edit", {"C:\\DOS\\edit.exe", "D:\\UTIL\\edit.com"}},
      {{"C:\\EDIT.COM", "C:\\DOS\\EDIT.COM"}, {}, "edit", {"edit.com", "C:\\DOS\\edit.com", "C:\\COMMAND.COM"}},
  };
  for (const Case& c : cases) {
    Start(kTwoDirectories);
    sim::files().AddDrive('D');
    for (const char* path : c.damaged) sim::programs().AddDamaged(path);
    for (const char* path : c.programs) sim::programs().Add(path);
    RunWith(c.name, "\r");
    EXPECT_EQ(Tried(), c.tries) << c.name;
  }
}

TEST(RunnerTest, TheCommandTailTurnsTrailingBlanksIntoCrs) {
  struct Case {
    std::string text;
    int count;
    std::string after;  // the tail text that DOS copies
  };
  const Case cases[] = {
      {" x y     \r", 4, " x y\r\r\r\r\r\r"},
      {"       \r", 0, "\r\r\r\r\r\r\r\r"},
      {"\r", 0, "\r"},
      {" a\t \r", 3, " a\t\r\r"},   // tabs are not trimmed
      {" a \rb \r", 2, " a\r\rb \r"},  // only before the first CR
      {std::string(" ab\0 \r", 6), 3, " ab"},  // the text ends at a NUL
  };
  for (const Case& c : cases) {
    Start({"COMSPEC=C:\\COMMAND.COM"});
    sim::programs().Add("C:\\P.COM");
    uint16_t own = M().OwnEnvironmentSegment();
    RunWith("P.COM", c.text);
    ASSERT_EQ(sim::programs().executions.size(), 1u);
    EXPECT_EQ(static_cast<uint8_t>(Launch.tail[0]), c.count) << c.text;
    EXPECT_EQ(std::string(Launch.tail + 1, c.after.size()), c.after) << c.text;
    const sim::Execution& e = sim::programs().executions[0];
    EXPECT_EQ(e.tail[0], c.count) << c.text;
    EXPECT_EQ(e.environment, own);
  }
}

TEST(RunnerTest, TheInterpreterGetsSlashCTheNameAndTheTail) {
  struct Case {
    const char* comspec;
    const char* name;
    std::string text;
    const char* interpreter;
    std::string tail;  // as the interpreter receives it: count, text, CR
  };
  const Case cases[] = {
      {"COMSPEC=C:\\COMMAND.COM", "x", " a\r", "C:\\COMMAND.COM", "\x07/C x  a\r"},
      {"COMSPEC=C:\\COMMAND.COM /E:512", "mybatch", "       \r", "C:\\COMMAND.COM", "\x0B/C mybatch \r"},
      {"COMSPEC=C:\\DOS\\COMMAND.COM/P", "go", " 1 2     \r", "C:\\DOS\\COMMAND.COM", "\x0A/C go  1 2\r"},
      // Not set: there is no interpreter to run.
      {"PROMPT=$P$G", "x", "\r", nullptr, ""},
  };
  for (const Case& c : cases) {
    Start({c.comspec});
    uint16_t own = M().OwnEnvironmentSegment();
    RunWith(c.name, c.text);
    if (!c.interpreter) {
      EXPECT_TRUE(sim::programs().executions.empty()) << c.comspec;
      continue;
    }
    ASSERT_FALSE(sim::programs().executions.empty());
    const sim::Execution& e = sim::programs().executions.back();
    EXPECT_EQ(e.path, c.interpreter) << c.comspec;
    EXPECT_EQ(TailOf(e), c.tail) << c.comspec;
    EXPECT_EQ(e.environment, own);
  }
}

TEST(RunnerTest, TheInterpreterRunsWithTheFcbsOfTheOriginalTail) {
  Start({"COMSPEC=C:\\COMMAND.COM"});
  std::vector<sim::Execution> seen;
  sim::programs().Add("C:\\COMMAND.COM", [&](const sim::Execution& e) { seen.push_back(e); });
  RunWith("x", " a:letter.txt b\r");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].fcb1[0], 1);
  EXPECT_EQ(std::string(seen[0].fcb1.begin() + 1, seen[0].fcb1.begin() + 12), "LETTER  TXT");
  EXPECT_EQ(std::string(seen[0].fcb2.begin() + 1, seen[0].fcb2.begin() + 12), "B          ");
}

std::string Fcb(int k) {
  const FileControlBlock& f = Launch.fcbs[k];
  return std::string(1, static_cast<char>('0' + f.drive)) + std::string(f.name, 8) + "." + std::string(f.extension, 3);
}

TEST(RunnerTest, FcbsFromTheTail) {
  struct Case {
    std::string text;
    std::string fcb1, fcb2;  // drive digit, name, '.', extension
  };
  const Case cases[] = {
      {" a:letter.txt b\r", "1LETTER  .TXT", "0B       .   "},
      {" verylongname.text\r", "0VERYLONG.TEX", "0        .   "},
      {" *.*\r", "0*       .*  ", "0        .   "},
      {"one\r", "0ONE     .   ", "0        .   "},
      {"  \r", "0        .   ", "0        .   "},
      {" a.b.c d.e f\r", "0A       .B.C", "0D       .E  "},
      {" c: x\r", "3        .   ", "0X       .   "},
      {" b:\r", "2        .   ", "0        .   "},
      {" x:y z:w\r", "HY       .   ", "JW       .   "},
      {" a,b;c/d=e\tf?* g\r", "0A,B;C/D=.   ", "0G       .   "},
      {" .ext x\r", "0        .EXT", "0X       .   "},
      {" name.\r", "0NAME    .   ", "0        .   "},
      {std::string(" ab\0cd x\r", 9), std::string("0AB\0CD   .   ", 13), "0X       .   "},
      {" a b c\r", "0A       .   ", "0B       .   "},
  };
  for (const Case& c : cases) {
    sim::Reset(sim::Config());
    // Whatever an earlier call left is cleared.
    ParseTailFcbs(" qwertyuiop.asd:zxcvbnmlkj.hgf\r");
    memset(Launch.fcbs[0].rest, 0xEE, sizeof Launch.fcbs[0].rest);
    memset(Launch.fcbs[1].rest, 0xEE, sizeof Launch.fcbs[1].rest);
    ParseTailFcbs(c.text.c_str());
    EXPECT_EQ(Fcb(0), c.fcb1) << c.text;
    EXPECT_EQ(Fcb(1), c.fcb2) << c.text;
    for (const FileControlBlock& f : Launch.fcbs)
      for (uint8_t b : f.rest) EXPECT_EQ(b, 0) << c.text;
  }
}

TEST(RunnerTest, ADriveNameSelectsTheDriveAndRunsNothing) {
  struct Case {
    const char* name;
    char drive;  // current afterwards
    bool runs;
  };
  const Case cases[] = {
      {"c:", 'C', false}, {"C:", 'C', false}, {"a:", 'A', false}, {"d:", 'D', false},
      {"q:", 'B', false},  // a drive that does not exist: DOS ignores it
      {"c:\\", 'B', true}, {"c:x", 'B', true}, {"c", 'B', true}, {":", 'B', true},
  };
  for (const Case& c : cases) {
    Start(kTwoDirectories);
    sim::files().AddDrive('D');
    sim::files().SetCurrentDrive('B');
    RunWith(c.name, "\r");
    EXPECT_EQ(static_cast<char>('A' + platform::GetCurrentDisk()), c.drive) << c.name;
    EXPECT_EQ(!sim::programs().executions.empty(), c.runs) << c.name;
  }
}

// Texts that do not fit their buffers: the candidate is not looked for,
// nothing is written past a buffer, and the key string of the feeder stays
// as it was.
TEST(RunnerTest, TextsThatDoNotFitTheirBuffersAreNotRun) {
  const std::string dir62 = "C:\\" + std::string(59, 'D');  // 62 bytes
  const std::string comspec59 = "C:\\" + std::string(52, 'C') + ".COM";
  struct Case {
    std::string name;
    std::vector<std::string> entries;
    std::string text;
    Paths tries;
  };
  const std::string n59(59, 'N'), n60(60, 'N'), n63(63, 'N'), n64(64, 'N');
  const Case cases[] = {
      // 59 bytes, ".com" and the NUL fill the buffer exactly.
      {n59, {"COMSPEC=C:\\C.COM"}, "\r", {n59 + ".com", n59 + ".exe"}},
      // One more: the name alone fits, with an extension it does not; the
      // interpreter's tail does not fit either.
      {n60, {"COMSPEC=C:\\C.COM"}, "\r", {}},
      {n63 + ".", {"COMSPEC=C:\\C.COM"}, "\r", {}},
      {n63.substr(0, 59) + ".com", {"COMSPEC=C:\\C.COM"}, "\r", {n63.substr(0, 59) + ".com"}},
      {n64, {"COMSPEC=C:\\C.COM", "PATH=C:\\DOS"}, "\r", {}},
      // A PATH entry too long for its candidate is passed over.
      {"e.com", {"COMSPEC=C:\\C.COM", "PATH=" + dir62 + ";C:\\DOS"}, "\r", {"e.com", "C:\\DOS\\e.com", "C:\\C.COM"}},
      {"e.com", {"COMSPEC=C:\\C.COM", "PATH=" + dir62 + "\\;C:\\DOS"}, "\r", {"e.com", "C:\\DOS\\e.com", "C:\\C.COM"}},
      {"e.com", {"COMSPEC=C:\\C.COM", "PATH=" + dir62.substr(0, 57)}, "\r", {"e.com", dir62.substr(0, 57) + "\\e.com", "C:\\C.COM"}},
      // The interpreter's tail: "/C x " and the text, with the count byte
      // and the NUL, 64 bytes at most.
      {"x", {"COMSPEC=C:\\C.COM"}, std::string(56, 'a') + "\r", {"x.com", "x.exe", "C:\\C.COM"}},
      {"x", {"COMSPEC=C:\\C.COM"}, std::string(57, 'a') + "\r", {"x.com", "x.exe"}},
      // COMSPEC: 59 characters fit, 60 do not.
      {"x", {"COMSPEC=" + comspec59}, "\r", {"x.com", "x.exe", comspec59}},
      {"x", {"COMSPEC=" + comspec59 + "X /E:512"}, "\r", {"x.com", "x.exe"}},
  };
  for (const Case& c : cases) {
    Start(c.entries);
    RunWith(c.name.c_str(), c.text, "keys\\300\\7181");
    // Nothing was found, so only the interpreter can have run.
    Paths tries = Searched();
    for (const std::string& path : Tried()) tries.push_back(path);
    EXPECT_EQ(tries, c.tries) << c.name << " " << c.entries.back();
    EXPECT_STREQ(KeyString, "keys\\300\\7181");
    EXPECT_EQ(KeyPosition, 0);
    EXPECT_TRUE(platform::SameFarPointer(PreviousHandler, sim::kBiosKeyboard));
    EXPECT_TRUE(platform::SameFarPointer(M().Vector(0x16), sim::kBiosKeyboard));
    for (const sim::Execution& e : sim::programs().executions) {
      EXPECT_LE(e.path.size(), 63u);
      EXPECT_EQ(e.tail.back(), '\r');
    }
  }
}

}  // namespace
