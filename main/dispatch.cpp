// The program's main line: start-up, then the dispatch to the action that
// the first argument names (the actions and their words:
// messages/action_list.h).
#include "main/dispatch.h"

#include "actions/actions.h"
#include "messages/action_list.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
#include "messages/words.h"
#include "platform/platform.h"
#include "platform/structures.h"
#include "system/search.h"
#include "text/text.h"

namespace {

#define MAVO_ACTION_RUN(word, run, usage) run,
void (*const kActions[])() = {MAVO_ACTIONS(MAVO_ACTION_RUN)};

}  // namespace

void RunProgramMain() {
  StartUp();
  DispatchAction();
}

void StartUp() {
  ParseCommandTail();
  // Keep the prefix, the image, the data and the stack; give the rest back
  // for a larger environment block and for child programs. The block holds
  // that much (the entry code checked), so DOS refuses only when its chain
  // of blocks is damaged: then nothing is done.
  if (!platform::ResizeMemory(platform::ProgramSegment(), platform::ProgramParagraphs()))
    platform::Terminate(kRefusedExitCode);
  own_environment_segment = dos::PrefixEnvironment(platform::ProgramSegment());
  // DOS's default transfer area lies over the command tail, where the
  // argument texts are.
  platform::SetDiskTransferAddress(search.transfer_area);
}

void DispatchAction() {
  int action = WordIndex(Argument(0), kActionWords);
  if (action == kNoWord) ShowUsage();
  kActions[action]();
  // Every action ends the program itself; the table's plain function
  // pointers cannot say so, so one that returned would still end here.
  ExitProgram();
}
