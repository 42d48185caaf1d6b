#include "system/search.h"

#include "env/variable.h"
#include "platform/platform.h"
#include "text/decimal.h"
#include "text/text.h"

MAVO_STATE SearchState search;
MAVO_STATE char loop_value[kSearchPathSize];
MAVO_STATE uint32_t directory_total;
MAVO_STATE bool directory_total_known;

namespace {

MAVO_STATE SearchState saved;

const uint8_t kLongestName = 12;  // eight, a dot and three
// The last name position that leaves room for a matched name and its NUL.
const uint8_t kLastNamePosition = kSearchPathSize - kLongestName - 1;

// Puts the matched name at the name position. DOS gives at most twelve
// characters (eight, a dot, three), for which FindFirst left room.
// A call, not inlined: 16 bytes smaller.
__attribute__((noinline)) bool TakeName() {
  CopyText(search.path + search.name_position, reinterpret_cast<const char*>(search.transfer_area + kMatchName));
  return true;
}

bool HasWildcard(const char* text) {
  for (; *text; ++text)
    if (*text == '?' || *text == '*') return true;
  return false;
}

}  // namespace

bool FindFirst(const char* pattern) {
  char* path = search.path;
  uint16_t length = 0;
  search.name_position = 0;
  for (char c; (c = pattern[length]) != 0;) {
    if (length == kSearchPathSize - 1) goto not_found;
    path[length++] = c;
    if (c == ':' || c == '\\') search.name_position = static_cast<uint8_t>(length);
  }
  path[length] = 0;
  for (;;) {
    // No search whose matched name would not fit behind the name position.
    if (search.name_position > kLastNamePosition) break;
    // A trailing backslash, the pattern's own or the retry's, means "*.*".
    if (length != 0 && path[length - 1] == '\\') CopyText(path + length, "*.*");
    platform::SetDiskTransferAddress(search.transfer_area);
    // A name without wildcards matches one file at most: no FindNext then.
    search.pattern = HasWildcard(path + search.name_position);
    // Attribute 0: normal files only, never hidden, system or directories.
    if (platform::FindFirstFile(path, 0)) return TakeName();
    if (search.pattern) break;
    // No such file: perhaps a directory. The retry's "*.*" ends the loop.
    path[length++] = '\\';
    search.name_position = static_cast<uint8_t>(length);
  }
not_found:
  // An empty path marks that no search is open, whatever DOS left behind.
  path[0] = 0;
  return false;
}

bool FindNext() {
  if (search.path[0] == 0 || !search.pattern) return false;
  platform::SetDiskTransferAddress(search.transfer_area);
  return platform::FindNextFile() && TakeName();
}

void SaveSearch() {
  saved = search;
}

void RestoreSearch() {
  search = saved;
  platform::SetDiskTransferAddress(search.transfer_area);
}

void SetIteration(const char* word, void (*body)()) {
  bool found = FindFirst(word);
  do {
    CopyText(loop_value, found ? search.path : word);
    SaveSearch();
    body();
    RestoreSearch();
  } while (FindNext());
}

void SumFileSizes(const char* pattern, char* destination) {
  // STATUS's search for names may have totalled the current directory's
  // "*.*" already, the pattern FILESIZE then has.
  uint32_t total = 0;
  if (directory_total_known) total = directory_total;
  else if (FindFirst(pattern)) {
    do {
      uint32_t size;
      __builtin_memcpy(&size, search.transfer_area + kMatchSize, sizeof size);
      total += size;
    } while (FindNext());
  }
  FormatDecimal(static_cast<int32_t>(total), destination);
}
