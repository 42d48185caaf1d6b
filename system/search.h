// The program's one file search over DOS find-first / find-next, the loop
// over word lists built on it, and the sum of file sizes.
#ifndef MAVO_SYSTEM_SEARCH_H
#define MAVO_SYSTEM_SEARCH_H

#include <stdint.h>

enum { kSearchPathSize = 64 };

// Where a match leaves the file's attribute, size and name in the transfer
// area.
enum : uint8_t { kMatchAttribute = 0x15, kMatchSize = 0x1A, kMatchName = 0x1E };

// The search in progress. The transfer area is the program's own disk
// transfer area; every search makes it current. DOS keeps what it needs to
// go on with a search in its first 21 bytes; a match leaves the file's size
// at 1Ah and its name at 1Eh. The path is the pattern being searched and,
// after each match, the match's full path: the pattern's directory part as
// written, then the name. The name part begins at name_position, just after
// the pattern's last ":" or "\". Whether the name part searched has
// wildcards: a name without them matches one file at most, and FindNext
// asks DOS for no other.
struct SearchState {
  uint8_t transfer_area[128];
  char path[kSearchPathSize];
  uint8_t name_position;
  bool pattern;
};
extern SearchState search;

// The current value of a SetIteration: one of its words or a matched path.
extern char loop_value[kSearchPathSize];

// Searches for normal files that match the pattern; true with the first
// match's path in search.path. A pattern that ends in "\" searches that
// directory's "*.*"; a name without wildcards that matches no file is tried
// once more as a directory: the pattern, "\" and "*.*". No search is made
// (and none is found) where a twelve-character name and its NUL would not
// fit in search.path behind the name part.
bool FindFirst(const char* pattern);
// The next match of the open search; false when there is none, and always
// after a FindFirst that found nothing or matched a name without wildcards.
bool FindNext();

// Put the whole search (transfer area, path and name position) aside in the
// one saved slot, and bring it back so that FindNext goes on where it was.
void SaveSearch();
void RestoreSearch();

// Runs the body once for every file that the word matches as a pattern,
// with the match's path in loop_value, or once with the word itself when it
// matches nothing. The search is put aside around each run of the body
// (SaveSearch, RestoreSearch), so the body may search for itself; it runs no
// SetIteration of its own.
void SetIteration(const char* word, void (*body)());

// Writes the total size of the normal files that match the pattern, low 32
// bits as a signed decimal, into destination, which may hold the pattern.
void SumFileSizes(const char* pattern, char* destination);

// The total size of the normal files of the current directory's "*.*", when
// a walk over every name there took it (directory_total_known), low 32 bits.
extern uint32_t directory_total;
extern bool directory_total_known;

#endif  // MAVO_SYSTEM_SEARCH_H
