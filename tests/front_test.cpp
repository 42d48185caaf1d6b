// The command front end: cutting the tail, the comparisons, dispatch, the
// usage screen and the exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arguments/arguments.h"
#include "platform/sim/sim.h"
#include "text/text.h"

namespace {

const char kUsageScreen[] =
    "\x1b[2J"
    "MAVO - Batch file companion " MAVO_VERSION " by the MAVO developers\n\r\n\r"
    "USAGE: MAVO [action] {options}\n\r\n\r"
    "ACTIONS:              OPTIONS\n\r\n\r"
    "BOX                   {top} {left} {bottom} {right} {type}\n\r"
    "CALC                  {value} {operator} {value}\n\r"
    "COLOR                 {attribute} {forground} on {background} {clear}\n\r"
    "GETKEY                {variable} {keys} {seconds} {default} {message}\n\r"
    "GETSTRING             {variable} {message}\n\r"
    "HOLD                  {duration} {message}\n\r"
    "LOCATE                {row} {column}\n\r"
    "SAY                   {message}\n\r"
    "SENDKEY               {keys} {program}\n\r"
    "STATUS                {dir} {disk} {diskspace} {dom} {dow} {emmfree}\n\r"
    "                      {emmstatus} {filesize} {hour} {minute} {month}\n\r"
    "                      {second} {year} {all} {clear}\n\r\n\r"
    "Please see the documentation for further information.\n\r"
    "Thanks for using MAVO!\n\r";

// Lays out a machine with the tail and cuts it, as start-up does first.
std::vector<std::string> Cut(const std::string& tail) {
  // The machine and the slots stay as they are after the return, so a test may call this only for
  // its effect and then use Argument, IsEmptyArgument or Shift.
  sim::Reset(sim::WithTail(tail));
  ParseCommandTail();
  std::vector<std::string> arguments;
  // Unused slots read as empty strings, so all of them can be collected and the empty ones at the
  // end dropped. An empty argument between others survives: a "" b gives three entries.
  for (int k = 0; k < kArgumentSlots; ++k) arguments.push_back(Argument(k));
  while (!arguments.empty() && arguments.back().empty()) arguments.pop_back();
  return arguments;
}

using Words = std::vector<std::string>;

// Trailing empty arguments can't be expected here, since Cut drops them.
struct TailCase {
  const char* tail;
  Words expected;
};

class TailTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(TailTest, CutsIntoArguments) { EXPECT_EQ(Cut(GetParam().tail), GetParam().expected); }

// A quote opens a quoted argument only at the start of a word; inside a word, as in ab"cd, it is
// an ordinary letter. Only the same kind of quote closes it, and the next argument may follow
// without a separator. Left open, it takes everything to the end of the tail, separators included.
INSTANTIATE_TEST_SUITE_P(
    Tails, TailTest,
    ::testing::Values(
        TailCase{"", {}}, TailCase{" ,;\t ;", {}},
        TailCase{" calc 7 * 6", {"calc", "7", "*", "6"}},
        TailCase{"a,b;c\td  ,, e", {"a", "b", "c", "d", "e"}},
        TailCase{" say \"x, y; 'z'\"", {"say", "x, y; 'z'"}},
        TailCase{" say 'he said \"hi\"'", {"say", "he said \"hi\""}},
        TailCase{" ab\"cd ef\"g", {"ab\"cd", "ef\"g"}},
        TailCase{" \"quoted\"letters", {"quoted", "letters"}},
        TailCase{" \"one\"\"two\"", {"one", "two"}},
        TailCase{" a \"\" b", {"a", "", "b"}},
        TailCase{" say \"runs to the end, ; ", {"say", "runs to the end, ; "}},
        TailCase{" 'a\"b' \"c'd\"", {"a\"b", "c'd"}}));

// IsEmptyArgument doesn't tell an empty quoted argument (slot 1) from a slot never filled (slot
// 3); what shows the difference is that b lands in slot 2 and not in slot 1.
TEST(TailTest, EmptyQuotesOccupyTheirSlot) {
  Cut(" a \"\" b");
  EXPECT_FALSE(IsEmptyArgument(0));
  EXPECT_TRUE(IsEmptyArgument(1));
  EXPECT_FALSE(IsEmptyArgument(2));
  EXPECT_TRUE(IsEmptyArgument(3));
}

TEST(TailTest, NulInsideTheTailEndsIt) {
  // The explicit length of 8 carries the bytes after the NUL into the tail; without it the string
  // would already end at b.
  EXPECT_EQ(Cut(std::string(" a b\0c d", 8)), (Words{"a", "b"}));
}

// 63 letters and 62 spaces make 125 characters. The slots hold A to T, and the 43 words after them
// must leave no trace.
TEST(TailTest, ArgumentsPastTheTwentiethAreNotRecordedAndNothingElseIsTouched) {
  std::string tail;
  for (int i = 0; i < 63; ++i) tail += (i == 0 ? "" : " ") + std::string(1, static_cast<char>('A' + i % 26));
  ASSERT_EQ(tail.size(), 125u);
  sim::Reset(sim::WithTail(tail));
  sim::Machine& m = sim::machine();
  std::vector<uint8_t> before = m.memory;
  ParseCommandTail();
  for (int k = 0; k < kArgumentSlots; ++k) EXPECT_EQ(Argument(k), std::string(1, static_cast<char>('A' + k % 26)));
  // Only the separators inside the tail area became NULs, and the CR.
  uint32_t tail_start = sim::Machine::Linear(m.program_psp, 0x81);
  // The tail area is the 127 bytes from offset 81h to FFh of the PSP. Comparing all of memory also
  // catches a stray write far from it.
  for (uint32_t i = 0; i < m.memory.size(); ++i) {
    if (before[i] == m.memory[i]) continue;
    EXPECT_GE(i, tail_start);
    EXPECT_LT(i, tail_start + 127);
    EXPECT_EQ(m.memory[i], 0);
  }
}

TEST(TailTest, OversizedCountStaysInsideTheTailArea) {
  sim::Config config = sim::WithTail(std::string(126, 'x'));
  // The 126 letters and their CR fill the area up to FFh, while a count of 255 would reach past
  // 100h, into the program image. The nonzero mark there would reveal a terminating NUL written
  // too far.
  config.tail_count = 255;
  sim::Reset(config);
  sim::Machine& m = sim::machine();
  m.At(m.program_psp, 0x100) = 0x90;  // first byte of the image
  ParseCommandTail();
  EXPECT_EQ(m.At(m.program_psp, 0x100), 0x90);
  EXPECT_EQ(std::string(Argument(0)), std::string(126, 'x'));
}

TEST(ShiftTest, MovesEverySlotDownAndEmptiesTheLast) {
  Cut(" one two three");
  Shift();
  EXPECT_EQ(std::string(Argument(0)), "two");
  EXPECT_EQ(std::string(Argument(1)), "three");
  for (int k = 2; k < kArgumentSlots; ++k) EXPECT_TRUE(IsEmptyArgument(k));

  // With every slot filled, w19 must move from slot 19 to 18 and leave an empty slot, not a second
  // copy. One shift here and 19 in the loop empty all 20.
  std::string full;
  for (int i = 0; i < 20; ++i) full += " w" + std::to_string(i);
  Cut(full);
  Shift();
  EXPECT_EQ(std::string(Argument(18)), "w19");
  EXPECT_TRUE(IsEmptyArgument(19));
  for (int i = 1; i < 20; ++i) Shift();
  for (int k = 0; k < kArgumentSlots; ++k) EXPECT_TRUE(IsEmptyArgument(k));
}

// Both orders of box and boxx are tried, so a comparison that stops at the end of either string
// fails.
TEST(CompareTest, CaseFoldingCoversOnlyAsciiLetters) {
  EXPECT_TRUE(TextEqualIgnoreCase("GetString", "getstring"));
  EXPECT_TRUE(TextEqualIgnoreCase("", ""));
  EXPECT_FALSE(TextEqualIgnoreCase("box", "boxx"));
  EXPECT_FALSE(TextEqualIgnoreCase("boxx", "box"));
  EXPECT_FALSE(TextEqualIgnoreCase("\x82", "\x90"));
  EXPECT_FALSE(TextEqualIgnoreCase("[", "{"));  // 5Bh and 7Bh differ by 20h too
  EXPECT_TRUE(TextEqual("m", "m"));
  EXPECT_FALSE(TextEqual("m", "M"));
  EXPECT_FALSE(TextEqual("ab", "abc"));
}

TEST(DispatchTest, NoActionWordShowsTheUsageScreen) {
  for (const char* tail : {"", " ", " ,;\t", " boxx", " bo", " hello world", " \"\" box"}) {
    SCOPED_TRACE(tail);
    sim::RunResult result = sim::Run(sim::WithTail(tail));
    EXPECT_TRUE(result.terminated);
    EXPECT_EQ(result.exit_code, 255);
    EXPECT_EQ(result.output, kUsageScreen);
  }
}

// The action word picks the action; what follows it, other action words
// included, is only that action's options.
TEST(DispatchTest, ActionWordsInAnyCaseOrQuotedStartTheirAction) {
  // LOCATE turns a word that is no number into 0, hence row 0 for say and box, and ignores what
  // follows the column. SAY joins its words without a space.
  const struct {
    const char* tail;
    const char* output;
  } cases[] = {
      {" SAY hi", "hi"},
      {" Say hi", "hi"},
      {" \"say\" hi", "hi"},
      {" 'sAy'hi", "hi"},
      {" say box calc", "boxcalc"},
      {" LOCATE say 3", "\x1b[0;3H"},
      {" locate box 1 1 5 5 1", "\x1b[0;1H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    sim::RunResult result = sim::Run(sim::WithTail(c.tail));
    EXPECT_TRUE(result.terminated);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, c.output);
  }
}

TEST(StartUpTest, KeepsOnlyTheProgramAndMovesTheTransferArea) {
  sim::RunResult result = sim::Run(sim::WithTail(""));
  ASSERT_TRUE(result.terminated);
  sim::Machine& m = sim::machine();
  std::vector<sim::Machine::Block> chain = m.Chain();
  bool found = false;
  for (size_t i = 0; i < chain.size(); ++i) {
    // A memory control block sits one paragraph below the memory it describes, so this finds the
    // program's own block.
    if (chain[i].mcb + 1 != m.program_psp) continue;
    found = true;
    EXPECT_EQ(chain[i].size, m.program_paragraphs);
    ASSERT_LT(i + 1, chain.size());
    EXPECT_EQ(chain[i + 1].owner, 0);  // the rest went back to DOS
  }
  EXPECT_TRUE(found);
  EXPECT_NE(m.transfer_area, nullptr);
  // The default transfer area at PSP:0080h overlaps the command tail, so DOS writing there would
  // overwrite the argument text.
  EXPECT_NE(m.transfer_area, static_cast<void*>(&m.At(m.program_psp, 0x80)));
}

// DOS refuses the start-up shrink only when its chain of blocks is damaged:
// the program then does nothing at all and says so by its exit code.
TEST(StartUpTest, AShrinkThatDosRefusesEndsTheRunBeforeAnyAction) {
  for (const char* tail : {" calc 2 + 3", " say hello", " sendkey ab prog"}) {
    // The refusal has to be set after Reset and before Run, which is called without a
    // configuration so that it works on this prepared machine.
    sim::Reset(sim::WithTail(tail));
    sim::machine().fail_startup_resize = true;
    std::vector<std::string> before = sim::machine().Entries(sim::machine().master_segment);
    sim::RunResult result = sim::Run();
    EXPECT_TRUE(result.terminated) << tail;
    EXPECT_EQ(result.exit_code, 1) << tail;
    EXPECT_EQ(result.output, "") << tail;
    EXPECT_EQ(sim::machine().Entries(sim::machine().master_segment), before) << tail;
    EXPECT_TRUE(sim::programs().executions.empty()) << tail;
  }
}

TEST(ExitTest, LeavesTheKeyboardVectorAloneWithoutTheFeeder) {
  sim::Reset(sim::WithTail(" bogus"));
  const platform::FarPointer other{0x1234, 0x5678};
  // The vector is set to a foreign address before the run, so an exit that put back a handler
  // without having installed the feeder would show as a changed vector.
  sim::machine().SetVector(0x16, other);
  sim::RunResult result = sim::Run();
  EXPECT_TRUE(result.terminated);
  EXPECT_TRUE(platform::SameFarPointer(sim::machine().Vector(0x16), other));
}

}  // namespace
