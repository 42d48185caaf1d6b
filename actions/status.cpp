// STATUS: system information for the calling batch file, in variables.
//   status {clear} option [parameter]
// The option is argument 1 (the action word stays in slot 0); each "clear"
// in front of it first removes every variable the program's queries set.
#include "actions/actions.h"
#include "env/variable.h"
#include "front/arguments.h"
#include "front/exit.h"
#include "platform/platform.h"
#include "system/search.h"
#include "system/status_values.h"
#include "text/text.h"

namespace {

// The values, in the order "all" computes them: each option word, which is
// also the variable's name, and the routine that writes its text.
#define MAVO_STATUS_VALUES(X)  \
  X("dir", StoreDir)             \
  X("disk", StoreDisk)           \
  X("diskspace", StoreDiskSpace) \
  X("dom", StoreDom)             \
  X("dow", StoreDow)             \
  X("emmfree", StoreEmmFree)     \
  X("emmstatus", StoreEmmStatus) \
  X("filesize", StoreFileSize)   \
  X("hour", StoreHour)           \
  X("minute", StoreMinute)       \
  X("month", StoreMonth)         \
  X("second", StoreSecond)       \
  X("year", StoreYear)
#define MAVO_STATUS_WORD(word, store) word "\0"
#define MAVO_STATUS_STORE(word, store) store,

// A word list (NUL-terminated texts laid end to end): the option words, then
// the other variables that "clear" removes with them.
constexpr char kWords[] = MAVO_STATUS_VALUES(MAVO_STATUS_WORD) "result\0string";
void (*const kStatusValues[])(char* text) = {MAVO_STATUS_VALUES(MAVO_STATUS_STORE)};
const uint8_t kStatusCount = sizeof kStatusValues / sizeof kStatusValues[0];

// The words of a list: one NUL ends each.
template <unsigned N>
constexpr uint8_t WordCount(const char (&list)[N]) {
  uint8_t count = 0;
  for (unsigned i = 0; i < N; ++i) count = static_cast<uint8_t>(count + (list[i] == 0));
  return count;
}
constexpr uint8_t kClearCount = WordCount(kWords);

// The table entry whose words the value phase is going through, and its
// word, which names the variable.
MAVO_STATE uint8_t entry;
MAVO_STATE const char* entry_word;

void ClearVariable() {
  SaveSearch();
  SetVariable(loop_value, "");
  RestoreSearch();
}

void StoreIfChosen() {
  SaveSearch();
  if (TextEqualIgnoreCase(Argument(1), loop_value)) {
    TextBuffer text;
    kStatusValues[entry](text);
    SetVariable(entry_word, text);
  }
  RestoreSearch();
}

}  // namespace

void StatusAction() {
  while (TextEqualIgnoreCase(Argument(1), "clear")) {
    SetIteration(kWords, kClearCount, ClearVariable);
    Shift();
  }
  // Each entry is chosen by "all" or by its own word; files and directories
  // of those names take part through SetIteration.
  entry_word = kWords;
  for (entry = 0; entry < kStatusCount; ++entry) {
    SetIteration("all", 1, StoreIfChosen);
    SetIteration(entry_word, 1, StoreIfChosen);
    entry_word += TextLength(entry_word) + 1;
  }
  ExitProgram();
}
