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
const char kUsage[] =
    "\x1b[2J"
    "MAVO - Batch file companion " MAVO_VERSION " by the MAVO developers\n\r\n\r"
    "USAGE: MAVO [action] {options}\n\r\n\r"
    "ACTIONS:              OPTIONS\n\r\n\r"
    MAVO_ACTIONS(MAVO_ACTION_USAGE)
    "\n\r"
    "Please see the documentation for further information.\n\r"
    "Thanks for using MAVO!\n\r";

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
  PrintMessage(kUsage);
  ExitProgram();
}

void ExitProgram() {
  RemoveFeeder();
  platform::Terminate(0);
}
