// Text helpers every layer uses: comparison, letter case, word lists, copying.
#ifndef MAVO_TEXT_TEXT_H
#define MAVO_TEXT_TEXT_H

#include <stdint.h>

enum { kTextBufferSize = 128 };

// A working buffer that holds one text value.
typedef char TextBuffer[kTextBufferSize];

bool TextEqual(const char* a, const char* b);
bool TextEqualIgnoreCase(const char* a, const char* b);
// a to z become A to Z; every other byte stays.
char FoldCase(char c);

// A word list: NUL-terminated words laid end to end, closed by an empty word.
// WordIndex gives the position of the text in the list, letter case aside,
// or kNoWord.
enum { kNoWord = -1 };
int WordIndex(const char* text, const char* list);

// Copies a text, its NUL included, into a buffer the caller owns; returns the
// position of the copied NUL. The argument texts and the program's fixed words
// are all shorter than a TextBuffer.
char* CopyText(char* destination, const char* source);

// The number of bytes before the first NUL or CR.
uint16_t TextLength(const char* text);

#endif  // MAVO_TEXT_TEXT_H
