// STATUS: system information for the calling batch file, in variables.
//   status {clear} option [parameter]
// The option is argument 1 (the action word stays in slot 0); each "clear"
// in front of it first removes every variable the program's queries set.
#include "actions/actions.h"
#include "env/variable.h"
#include "front/arguments.h"
#include "front/program.h"
#include "system/search.h"
#include "system/status_values.h"
#include "text/text.h"

namespace {

// Word lists: NUL-terminated texts laid end to end.
const char kClearList[] =
    "dir\0disk\0diskspace\0dom\0dow\0emmfree\0emmstatus\0filesize\0hour\0minute\0month\0result\0second\0string\0year";
const uint8_t kClearCount = 15;

// The option words, which are also the variables' names, and their values,
// in the order "all" computes them.
const char kStatusWords[] =
    "dir\0disk\0diskspace\0dom\0dow\0emmfree\0emmstatus\0filesize\0hour\0minute\0month\0second\0year";
void (*const kStatusValues[])() = {StoreDir,       StoreDisk,     StoreDiskSpace, StoreDom,  StoreDow,
                                   StoreEmmFree,   StoreEmmStatus, StoreFileSize, StoreHour, StoreMinute,
                                   StoreMonth,     StoreSecond,   StoreYear};
const uint8_t kStatusCount = sizeof kStatusValues / sizeof kStatusValues[0];

// The table entry whose words the value phase is going through.
MAVO_STATE uint8_t entry;

void ClearVariable() {
  SaveSearch();
  SetVariable(loop_value, "");
  RestoreSearch();
}

void StoreIfChosen() {
  SaveSearch();
  if (TextEqualIgnoreCase(Argument(1), loop_value)) kStatusValues[entry]();
  RestoreSearch();
}

}  // namespace

void StatusAction() {
  while (TextEqualIgnoreCase(Argument(1), "clear")) {
    SetIteration(kClearList, kClearCount, ClearVariable);
    Shift();
  }
  // Each entry is chosen by "all" or by its own word; files and directories
  // of those names take part through SetIteration.
  const char* word = kStatusWords;
  for (entry = 0; entry < kStatusCount; ++entry) {
    SetIteration("all", 1, StoreIfChosen);
    SetIteration(word, 1, StoreIfChosen);
    word += TextLength(word) + 1;
  }
  ExitProgram();
}
