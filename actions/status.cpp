// STATUS: system information for the calling batch file, in variables.
//   status {clear} option [parameter]
// The option is argument 1 (the action word stays in slot 0); each "clear"
// in front of it first removes every variable the program's queries set.
#include "actions/actions.h"
#include "front/words.h"
#include "env/variable.h"
#include "front/arguments.h"
#include "front/exit.h"
#include "platform/platform.h"
#include "system/search.h"
#include "system/status_values.h"
#include "text/text.h"

namespace {

#define MAVO_STATUS_STORE(word, store) store,

void (*const kStatusValues[])(char* text) = {MAVO_STATUS_VALUES(MAVO_STATUS_STORE)};
const uint8_t kStatusCount = sizeof kStatusValues / sizeof kStatusValues[0];

// The words of a list: one NUL ends each.
template <unsigned N>
constexpr uint8_t WordCount(const char (&list)[N]) {
  uint8_t count = 0;
  for (unsigned i = 0; i < N; ++i) count = static_cast<uint8_t>(count + (list[i] == 0));
  return count;
}
constexpr uint8_t kClearCount = WordCount(MAVO_STATUS_WORDS);

// The table entry whose words the value phase is going through, and its
// word, which names the variable.
MAVO_STATE uint8_t entry;
MAVO_STATE const char* entry_word;

void ClearVariable() {
  SetVariable(loop_value, "");
}

void StoreIfChosen() {
  if (TextEqualIgnoreCase(Argument(1), loop_value)) {
    TextBuffer text;
    kStatusValues[entry](text);
    SetVariable(entry_word, text);
  }
}

}  // namespace

void StatusAction() {
  while (TextEqualIgnoreCase(Argument(1), "clear")) {
    SetIteration(kStatusWords, kClearCount, ClearVariable);
    Shift();
  }
  // Each entry is chosen by "all" or by its own word; files and directories
  // of those names take part through SetIteration.
  entry_word = kStatusWords;
  for (entry = 0; entry < kStatusCount; ++entry) {
    SetIteration("all", 1, StoreIfChosen);
    SetIteration(entry_word, 1, StoreIfChosen);
    entry_word += TextLength(entry_word) + 1;
  }
  ExitProgram();
}
