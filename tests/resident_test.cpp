// SENDKEY's resident part: before the child starts, the program shrinks to its
// prefix and resident part, and from then on only resident code runs. The
// simulated machine poisons the freed paragraphs and the program's other
// globals at the shrink, and records every platform call that only code
// outside the resident part makes; each run here must end with none.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "exit/exit.h"
#include "platform/sim/sim.h"
#include "system/feeder.h"

namespace {

sim::Machine& M() { return sim::machine(); }

bool BiosIn() { return platform::SameFarPointer(M().Vector(0x16), sim::kBiosKeyboard); }

std::string TailOf(const sim::Execution& e) { return std::string(e.tail.begin(), e.tail.end()); }

std::vector<std::string> Tried() {
  std::vector<std::string> paths;
  for (const sim::Execution& e : sim::programs().executions) paths.push_back(e.path);
  return paths;
}

// What every run must show: the block shrank, nothing outside the resident
// part ran afterwards, the feeder is out and the exit code is the child's
// (0 unless said).
void ExpectResidentRun(const sim::RunResult& r, const char* what, uint8_t code = 0) {
  EXPECT_TRUE(r.terminated) << what;
  EXPECT_EQ(r.exit_code, code) << what;
  EXPECT_TRUE(M().resident_only) << what << ": the block did not shrink";
  EXPECT_EQ(M().outside_resident, std::vector<std::string>{}) << what;
  EXPECT_TRUE(BiosIn()) << what;
  EXPECT_EQ(M().BlockSize(M().program_psp), M().resident_paragraphs) << what;
}

TEST(ResidentTest, TheChildGetsKeysTailFcbsAndEnvironmentFromTheResidentPart) {
  sim::Reset(sim::WithTail(" sendkey ab\\7181 prog one.txt b:two"));
  std::vector<uint16_t> keys;
  std::vector<uint8_t> freed;
  sim::programs().Add("C:\\PROG.COM", [&](const sim::Execution&) {
    for (int i = 0; i < 3; ++i) keys.push_back(sim::KeyboardService(0x00));
    // The paragraph after the resident part's end holds DOS's control block,
    // the one after it what the program gave back.
    uint16_t freed_at = static_cast<uint16_t>(M().program_psp + M().resident_paragraphs + 1);
    freed.assign(&M().memory[sim::Machine::Linear(freed_at, 0)], &M().memory[sim::Machine::Linear(freed_at, 16)]);
  });
  sim::RunResult r = sim::Run();
  ExpectResidentRun(r, "keys");
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x61, 0x62, 0x1C0D}));
  ASSERT_EQ(sim::programs().executions.size(), 1u);
  const sim::Execution& e = sim::programs().executions[0];
  EXPECT_EQ(TailOf(e), "\x0E one.txt b:two\r");
  EXPECT_EQ(std::string(e.fcb1.begin(), e.fcb1.begin() + 12), std::string("\0ONE     TXT", 12));
  EXPECT_EQ(std::string(e.fcb2.begin(), e.fcb2.begin() + 12), "\x02TWO        ");
  EXPECT_EQ(e.environment, M().program_environment);
  EXPECT_EQ(freed, std::vector<uint8_t>(16, sim::Machine::kPoison));
}

TEST(ResidentTest, EveryWayThroughTheCandidatesStaysInTheResidentPart) {
  struct Case {
    const char* what;
    std::vector<const char*> damaged, programs;
    const char* tail;
    std::vector<std::string> tries;
    uint8_t code;  // the program that runs ends with it; SENDKEY too
  };
  const Case cases[] = {
      {"a child that ends before it reads every key", {}, {"C:\\PROG.COM"}, " sendkey abc prog", {"prog.com"}, 0},
      {"a failing first candidate, a working second", {"C:\\PROG.COM"}, {"C:\\PROG.EXE"}, " sendkey k prog",
       {"prog.com", "prog.exe"}, 5},
      {"a damaged .EXE before a good .COM", {"C:\\DOS\\PROG.EXE"}, {"C:\\UTIL\\PROG.COM"}, " sendkey k prog",
       {"C:\\DOS\\prog.exe", "C:\\UTIL\\prog.com"}, 255},
      {"the interpreter fallback", {}, {"C:\\COMMAND.COM"}, " sendkey k mybatch x", {"C:\\COMMAND.COM"}, 9},
      {"nothing that runs at all", {"C:\\PROG.COM"}, {}, " sendkey k prog", {"prog.com", "C:\\COMMAND.COM"},
       kNoProgramExitCode},
  };
  for (const Case& c : cases) {
    sim::Config config = sim::WithTail(c.tail);
    config.master_entries = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL"};
    sim::Reset(config);
    for (const char* path : c.damaged) sim::programs().AddDamaged(path);
    for (const char* path : c.programs)
      sim::programs().Add(path, [](const sim::Execution&) { sim::KeyboardService(0x00); }, c.code);
    sim::RunResult r = sim::Run();
    ExpectResidentRun(r, c.what, c.code);
    EXPECT_EQ(Tried(), c.tries) << c.what;
  }
}

TEST(ResidentTest, AChildMayTakeAndOverwriteAllTheMemoryThatWasGivenBack) {
  sim::Reset(sim::WithTail(" sendkey abc prog"));
  uint16_t given_back_from = static_cast<uint16_t>(M().program_psp + M().resident_paragraphs + 1);
  uint16_t taken = 0, paragraphs = 0;
  uint16_t key = 0;
  sim::programs().Add("C:\\PROG.COM", [&](const sim::Execution&) {
    // The largest free block, as a program that wants all memory asks for it.
    for (const sim::Machine::Block& block : M().Chain())
      if (block.owner == 0 && block.size > paragraphs) paragraphs = block.size;
    ASSERT_TRUE(M().Allocate(paragraphs, 0x7777, &taken));
    memset(M().Span(sim::Machine::Linear(taken, 0), static_cast<uint32_t>(paragraphs) * 16), 0xAA,
           static_cast<uint32_t>(paragraphs) * 16);
    key = sim::KeyboardService(0x00);
  });
  sim::RunResult r = sim::Run();
  ExpectResidentRun(r, "all memory");
  EXPECT_EQ(taken, given_back_from) << "the child's block starts where the program's now ends";
  EXPECT_EQ(key, 0x61);
}

TEST(ResidentTest, WhenTheBlockCannotShrinkTheChildRunsFromTheFullBlock) {
  sim::Reset(sim::WithTail(" sendkey ab prog"));
  M().fail_resident_shrink = true;
  std::vector<uint16_t> keys;
  sim::programs().Add("C:\\PROG.COM", [&](const sim::Execution&) {
    keys.push_back(sim::KeyboardService(0x00));
    keys.push_back(sim::KeyboardService(0x00));
  });
  sim::RunResult r = sim::Run();
  EXPECT_TRUE(r.terminated);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(M().resident_only);
  EXPECT_EQ(M().BlockSize(M().program_psp), M().program_paragraphs);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x61, 0x62}));
  EXPECT_TRUE(BiosIn());
}

// The machine's own check: once the program has shrunk, a service that only
// code outside the resident part calls is recorded by name.
TEST(ResidentTest, TheMachineRecordsCallsFromOutsideTheResidentPart) {
  sim::Reset(sim::Config());
  M().resident_only = true;
  platform::PeekByte(0, 0);
  platform::DisplayOutput('x');
  platform::GetInterruptVector(0x16);
  EXPECT_EQ(M().outside_resident, (std::vector<std::string>{"PeekByte", "DisplayOutput"}));
}

}  // namespace

namespace {

// The bounds of the launch data: the longest key string a command line
// leaves room for beside "sendkey" and the program's name, a PATH of
// 40 entries of which 10 hold a candidate that fails to load (so that every
// one is tried), and a COMSPEC at its limit. Candidates are kept in their
// order while they fit the room for them; the ones past it are not tried,
// and the interpreter still runs last.
TEST(ResidentTest, TheLaunchDataKeepsItsBounds) {
  struct Case {
    int directory_length;  // of each PATH entry, "C:\" included
    size_t kept;           // candidates tried before the interpreter
  };
  // Each candidate is its directory, "\\prog.com" and a NUL, in a room of
  // 256 bytes and the closing NUL: 17 bytes each fit ten times, 54 bytes
  // (40 characters of directory nested in DOS names) four times.
  const Case cases[] = {{7, 10}, {40, 4}};
  const std::string comspec = "C:\\" + std::string(52, 'C') + ".COM";  // 59 characters
  for (const Case& c : cases) {
    std::string path = "PATH=";
    std::vector<std::string> holding;
    for (int i = 0; i < 40; ++i) {
      char number[4];
      snprintf(number, sizeof number, "%02d", i);
      std::string directory = "C:\\" + std::string(number) + std::string(c.directory_length - 5, 'D');
      // DOS names: the directory is a name of up to 8 characters and its
      // extension, nested as deep as the length asks.
      std::string dos;
      for (size_t at = 3; at < directory.size(); at += 8) dos += (dos.empty() ? "" : "\\") + directory.substr(at, 8);
      directory = "C:\\" + dos;
      path += (i ? ";" : "") + directory;
      if (i % 4 == 1) holding.push_back(directory + "\\PROG.COM");
    }
    std::string keys(126 - 14, 'k');
    sim::Config config = sim::WithTail(" sendkey " + keys + " prog");
    config.master_entries = {"COMSPEC=" + comspec, path};
    config.master_paragraphs = 0x80;
    sim::Reset(config);
    ASSERT_EQ(holding.size(), 10u);
    for (const std::string& program : holding) sim::programs().AddDamaged(program);
    sim::programs().Add(comspec, [](const sim::Execution&) {
      for (int i = 0; i < 126 - 14; ++i) EXPECT_EQ(sim::KeyboardService(0x00), 'k');
    });
    sim::RunResult r = sim::Run();
    ExpectResidentRun(r, "bounds");
    EXPECT_TRUE(M().violations.empty());
    std::vector<std::string> tries = Tried();
    ASSERT_EQ(tries.size(), c.kept + 1) << c.directory_length;
    for (size_t i = 0; i < c.kept; ++i) EXPECT_EQ(tries[i], holding[i].substr(0, holding[i].size() - 8) + "prog.com");
    EXPECT_EQ(tries.back(), comspec);
  }
}

}  // namespace
