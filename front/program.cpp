#include "front/program.h"

#include "actions/actions.h"
#include "console/message.h"
#include "front/arguments.h"
#include "system/feeder.h"
#include "system/search.h"
#include "text/text.h"

MAVO_STATE ExecParameterBlock exec_parameter_block;

namespace {

// Tried in this order; the first word that matches starts its action.
const char kActionWords[] = "box\0calc\0color\0getstring\0hold\0locate\0say\0sendkey\0status\0";
void (*const kActions[])() = {BoxAction,  CalcAction, ColorAction,   GetStringAction, HoldAction,
                              LocateAction, SayAction, SendKeyAction, StatusAction};

// The usage screen after the clear-screen sequence. Each line ends with one
// or two line ends (LF CR), as the screen's layout wants.
const char kUsage[] =
    "\x1b[2J"
    "MAVO - Batch file companion " MAVO_VERSION " by the MAVO developers\n\r\n\r"
    "USAGE: MAVO [action] {options}\n\r\n\r"
    "ACTIONS:              OPTIONS\n\r\n\r"
    "BOX                   {top} {left} {bottom} {right} {type}\n\r"
    "CALC                  {value} {operator} {value}\n\r"
    "COLOR                 {attribute} {forground} on {background} {clear}\n\r"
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
