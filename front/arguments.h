// The argument table: the command tail cut into up to 20 arguments, once, at
// start-up. Every action reads its options from here.
#ifndef MAVO_FRONT_ARGUMENTS_H
#define MAVO_FRONT_ARGUMENTS_H

#include <stdint.h>

enum { kArgumentSlots = 20, kTextBufferSize = 128 };

// A working buffer that holds one text value.
typedef char TextBuffer[kTextBufferSize];

// The text of a slot: an argument inside the tail area, or the empty text.
const char* Argument(int slot);

void ParseCommandTail();
void Shift();
bool IsEmptyArgument(int slot);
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

#endif  // MAVO_FRONT_ARGUMENTS_H
