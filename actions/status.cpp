// STATUS: system information for the calling batch file, in variables.
//   status {clear} option [parameter]
// The option is argument 1 (the action word stays in slot 0); each "clear"
// in front of it first removes every variable the program's queries set.
#include "actions/actions.h"
#include "messages/words.h"
#include "env/variable.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "system/search.h"
#include "system/status_values.h"
#include "text/text.h"

namespace {

#define MAVO_STATUS_STORE(word, store, component) store,

void (*const kStatusValues[])(char* text) = {MAVO_STATUS_VALUES(MAVO_STATUS_STORE)};
const uint8_t kStatusCount = sizeof kStatusValues / sizeof kStatusValues[0];

// The words of a list: one NUL ends each.
template <unsigned N>
constexpr uint8_t WordCount(const char (&list)[N]) {
  uint8_t count = 0;
  for (unsigned i = 0; i < N; ++i) count = static_cast<uint8_t>(count + (list[i] == 0));
  return count;
}
// "all", the values' words, and the two more that "clear" removes.
constexpr uint8_t kWordCount = WordCount(MAVO_STATUS_WORDS);
static_assert(kWordCount == kStatusCount + 3, "the words are \"all\", the values' and two more");

// Whether "clear" stands in front of the option; the option; the word whose
// values the loop goes through; the word one of whose values is the option
// (0 for "all", 1 on for the values in order), kNoWord when there is none.
// File-level variables because the loop body TakeValue reads them, and
// SetIteration's bodies take no argument: one that took the word would make
// MAVO.COM 16 bytes larger.
MAVO_STATE bool clears;
MAVO_STATE const char* option;
MAVO_STATE uint8_t word_index;
MAVO_STATE uint8_t chosen_word;

// Whether the values of the word in the loop are cleared: all but "all"'s.
bool Clearing() { return clears && word_index != 0; }

// Whether the text's first part (up to a backslash or its end) and the
// word agree, letter case aside, up to the end of both or to their eighth
// letter: the values of a word read as the word up to a backslash, or, the
// name DOS finds for it, as its first eight letters. The words are small
// letters only, so a character agrees with one when it does with its 20h bit
// set.
bool ReadsLikeWord(const char* word, const char* text) {
  for (uint8_t n = 0; n < 8; ++n) {
    char w = word[n], c = text[n];
    if (w == 0) return c == 0 || c == '\\';
    if ((c | 0x20) != w) return false;
  }
  return true;
}

constexpr bool SmallLettersOnly(const char* words, unsigned size) {
  for (unsigned i = 0; i < size; ++i)
    if (words[i] != 0 && (words[i] < 'a' || words[i] > 'z')) return false;
  return true;
}
static_assert(SmallLettersOnly(MAVO_STATUS_WORDS, sizeof MAVO_STATUS_WORDS), "a word is not all small letters");

bool HasDot(const char* name) {
  for (; *name != 0; ++name)
    if (*name == '.') return true;
  return false;
}

void TakeValue() {
  if (Clearing()) QueueVariable(loop_value, "");
  if (TextEqualIgnoreCase(loop_value, option)) chosen_word = word_index;
}

// Whether a file or directory of the current directory might answer a word:
// one search for every name there without an extension, directories,
// hidden and system files included, which is all that a word (eight letters
// at most, no dot) can find as a file or as a directory to search; "." and
// ".." answer none. Where there is no such name, every word gives itself
// without a search of its own. When the option may be "all" and no pattern
// follows it, FILESIZE will total the normal files of the current
// directory's "*.*": then the search goes through every name there and
// takes that total on the way (normal files: no hidden, system or directory
// bit), which spares FILESIZE a second walk over the same directory.
// Searched once, when the first word is: 1 without such names, 2 with.
MAVO_STATE uint8_t names_without_extension;
// The attribute bits of the names the search meets besides normal files:
// hidden, system and directory.
const uint8_t kAnyName = 0x16;
bool NamesWithoutExtension() {
  uint8_t& names = names_without_extension;
  if (names == 0) {
    names = 1;
    // At the first word, "all", the search comes only for an option that
    // reads like it.
    bool total = word_index == 0 && IsEmptyArgument(2);
    const uint8_t* entry = search.transfer_area;
    platform::SetDiskTransferAddress(search.transfer_area);
    for (bool found = platform::FindFirstFile(total ? "*.*" : "*", kAnyName); found; found = platform::FindNextFile()) {
      const char* name = reinterpret_cast<const char*>(entry + kMatchName);
      if (name[0] == '.') continue;
      if (!HasDot(name)) {
        names = 2;
        if (!total) break;
      }
      if ((entry[kMatchAttribute] & kAnyName) == 0) {
        uint32_t size;
        __builtin_memcpy(&size, entry + kMatchSize, sizeof size);
        directory_total += size;
      }
    }
    directory_total_known = total;
  }
  return names == 2;
}

}  // namespace

// A value is stored when the option is one of the values that a SetIteration
// over "all", or over the value's word, takes: files and directories of
// those names take part. Every "clear" in front of the option removes the
// variables that the values of all but "all" name; one pass does it, since a
// second would find nothing more to remove. A word is searched only when its
// values are cleared or could be the option, and once.
void StatusAction() {
  while (TextEqualIgnoreCase(Argument(1), "clear")) {
    clears = true;
    Shift();
  }
  option = Argument(1);
  chosen_word = static_cast<uint8_t>(kNoWord);
  const char* word = kStatusWords;
  for (word_index = 0; word_index < kWordCount; ++word_index) {
    // RESULT and STRING are only cleared: no value of theirs is chosen.
    if (Clearing() || (word_index <= kStatusCount && ReadsLikeWord(word, option))) {
      if (NamesWithoutExtension()) {
        SetIteration(word, TakeValue);
      } else {
        CopyText(loop_value, word);
        TakeValue();
      }
    }
    word += TextLength(word) + 1;
  }
  word = kStatusWords;
  for (uint8_t& entry = status_entry; entry < kStatusCount; ++entry) {
    word += TextLength(word) + 1;
    if (chosen_word == 0 || chosen_word == entry + 1) {
      TextBuffer text;
      kStatusValues[entry](text);
      QueueVariable(word, text);
    }
  }
  // The variables go into each environment block together, in one walk.
  ApplyVariables();
  ExitProgram();
}
