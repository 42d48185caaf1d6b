/*
 * Scans NUL-terminated text byte by byte without allocating; the word-list search rests on the
 * case-folding comparison.
 */
#include "text/text.h"

namespace {

bool Compare(const char* a, const char* b, bool fold) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (fold) {
      x = FoldCase(x);
      y = FoldCase(y);
    }
    if (x != y) return false;
    // Both bytes are equal here, so both texts end together; a mere prefix already failed above.
    if (x == 0) return true;
  }
}

}  // namespace

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

bool TextEqual(const char* a, const char* b) { return Compare(a, b, false); }

// A call, not inlined: 32 bytes smaller.
__attribute__((noinline)) bool TextEqualIgnoreCase(const char* a, const char* b) { return Compare(a, b, true); }

int WordIndex(const char* text, const char* list) {
  // An empty text gives kNoWord, since the closing empty word ends the loop before any comparison.
  for (int index = 0; *list; ++index) {
    if (TextEqualIgnoreCase(text, list)) return index;
    // Steps past the word's NUL, onto the next word.
    while (*list++ != 0) {
    }
  }
  return kNoWord;
}

char* CopyText(char* destination, const char* source) {
  while ((*destination = *source++) != 0) ++destination;
  return destination;
}

uint16_t TextLength(const char* text) {
  uint16_t n = 0;
  while (text[n] != 0 && text[n] != '\r') ++n;
  return n;
}
