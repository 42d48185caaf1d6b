#include "front/program.h"

#include "actions/actions.h"
#include "console/message.h"
#include "front/arguments.h"
#include "system/feeder.h"
#include "system/search.h"
#include "text/text.h"

MAVO_STATE ExecParameterBlock exec_parameter_block;

namespace {

// The actions, tried in this order (the first word that matches, letter case
// aside, starts its action), each with its line of the usage screen: the
// options from column 23 on, and what follows them to the next line.
#define MAVO_ACTIONS(X)                                                                        \
  X("BOX", BoxAction, "                   {top} {left} {bottom} {right} {type}\n\r")           \
  X("CALC", CalcAction, "                  {value} {operator} {value}\n\r")                    \
  X("COLOR", ColorAction, "                 {attribute} {forground} on {background} {clear}\n\r") \
  X("GETSTRING", GetStringAction, "             {variable} {message}\n\r")                     \
  X("HOLD", HoldAction, "                  {duration} {message}\n\r")                          \
  X("LOCATE", LocateAction, "                {row} {column}\n\r")                              \
  X("SAY", SayAction, "                   {message}\n\r")                                      \
  X("SENDKEY", SendKeyAction, "               {keys} {program}\n\r")                           \
  X("STATUS", StatusAction,                                                                    \
    "                {dir} {disk} {diskspace} {dom} {dow} {emmfree}\n\r"                        \
    "                      {emmstatus} {filesize} {hour} {minute} {month}\n\r"                  \
    "                      {second} {year} {all} {clear}\n\r")
#define MAVO_ACTION_WORD(word, run, usage) word "\0"
#define MAVO_ACTION_RUN(word, run, usage) run,
#define MAVO_ACTION_USAGE(word, run, usage) word usage

const char kActionWords[] = MAVO_ACTIONS(MAVO_ACTION_WORD);
void (*const kActions[])() = {MAVO_ACTIONS(MAVO_ACTION_RUN)};

// The usage screen after the clear-screen sequence. Each line ends with one
// or two line ends (LF CR), as the screen's layout wants.
constexpr char kUsage[] =
    "\x1b[2J"
    "MAVO - Batch file companion " MAVO_VERSION " by the MAVO developers\n\r\n\r"
    "USAGE: MAVO [action] {options}\n\r\n\r"
    "ACTIONS:              OPTIONS\n\r\n\r"
    MAVO_ACTIONS(MAVO_ACTION_USAGE)
    "\n\r"
    "Please see the documentation for further information.\n\r"
    "Thanks for using MAVO!\n\r";

// The usage screen is stored packed: a run of two or more blanks is one byte
// 80h + count, and a line end is the byte 80h (the text has no other bytes
// from 80h on). The packing is done by the compiler; only the packed form is
// in MAVO.COM.
constexpr uint8_t kPackedLineEnd = 0x80;

constexpr uint16_t PackedSize(const char* text) {
  uint16_t size = 1;  // the closing NUL
  for (uint16_t i = 0; text[i] != 0; ++size) {
    uint16_t run = 0;
    while (text[i + run] == ' ') ++run;
    i = static_cast<uint16_t>(i + (run >= 2 ? run : (text[i] == '\n' && text[i + 1] == '\r') ? 2 : 1));
  }
  return size;
}

template <uint16_t N>
struct Packed {
  char text[N];
};

template <uint16_t N>
constexpr Packed<N> Pack(const char* text) {
  Packed<N> packed{};
  uint16_t at = 0;
  for (uint16_t i = 0; text[i] != 0;) {
    uint16_t run = 0;
    while (text[i + run] == ' ') ++run;
    if (run >= 2) {
      packed.text[at++] = static_cast<char>(0x80 + run);
      i = static_cast<uint16_t>(i + run);
    } else if (text[i] == '\n' && text[i + 1] == '\r') {
      packed.text[at++] = static_cast<char>(kPackedLineEnd);
      i = static_cast<uint16_t>(i + 2);
    } else {
      packed.text[at++] = text[i++];
    }
  }
  return packed;
}

constexpr Packed<PackedSize(kUsage)> kPackedUsage = Pack<PackedSize(kUsage)>(kUsage);

// ShowUsage sends the unpacked bytes straight to the console, where
// PrintMessage would read a backslash as escape notation: the text has none.
constexpr bool HasNoBackslash(const char* text) {
  for (uint16_t i = 0; text[i] != 0; ++i)
    if (text[i] == '\\') return false;
  return true;
}
static_assert(HasNoBackslash(kUsage), "the usage screen holds a backslash");

}  // namespace

void RunProgramMain() {
  StartUp();
  DispatchAction();
}

void StartUp() {
  ParseCommandTail();
  // Keep the prefix, the image, the data and the stack; give the rest back
  // for a larger environment block and for child programs.
  platform::ResizeMemory(platform::ProgramSegment(), platform::ProgramParagraphs());
  exec_parameter_block.environment = platform::PeekWord(platform::ProgramSegment(), 0x2C);
  // DOS's default transfer area lies over the command tail, where the
  // argument texts are.
  platform::SetDiskTransferAddress(transfer_area);
}

void DispatchAction() {
  int action = WordIndex(Argument(0), kActionWords);
  if (action == kNoWord) ShowUsage();
  kActions[action]();
  ExitProgram();  // actions end the program themselves
}

void ShowUsage() {
  // The text holds no escape notation: its bytes go to the console as they
  // are, as PrintMessage would send them.
  for (const char* p = kPackedUsage.text; *p != 0; ++p) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == kPackedLineEnd) {
      PrintMessage(kLineEnd);
    } else if (c > kPackedLineEnd) {
      while (c-- > kPackedLineEnd) ConsoleOutput(' ');
    } else {
      ConsoleOutput(static_cast<char>(c));
    }
  }
  ExitProgram();
}

void ExitProgram() {
  RemoveFeeder();
  platform::Terminate(0);
}
