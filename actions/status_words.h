// STATUS's values and their words, which the usage screen's store shares.
#ifndef MAVO_ACTIONS_STATUS_WORDS_H
#define MAVO_ACTIONS_STATUS_WORDS_H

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

// A word list (NUL-terminated texts laid end to end): the option words, then
// the other variables that "clear" removes with them.
#define MAVO_STATUS_WORDS MAVO_STATUS_VALUES(MAVO_STATUS_WORD) "result\0string"

// That list as the program stores it: in front of the packed usage screen,
// whose text refers back into it (front/program.cpp).
extern const char* const kStatusWords;

// The variables of CALC and GETSTRING, which the list ends with, by their
// place in it (SetVariable stores a name in capitals).
#define MAVO_RESULT_VARIABLE (kStatusWords + sizeof MAVO_STATUS_WORDS - sizeof "result\0string")
#define MAVO_STRING_VARIABLE (kStatusWords + sizeof MAVO_STATUS_WORDS - sizeof "string")

#endif  // MAVO_ACTIONS_STATUS_WORDS_H
