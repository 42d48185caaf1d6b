// The word lists the program stores in front of its messages: the action
// words, and STATUS's words, which are also the names of the variables it
// sets, with the other variables that STATUS's "clear" removes; and the
// names of CALC's and GETSTRING's variables, found in that list.
#ifndef MAVO_MESSAGES_WORDS_H
#define MAVO_MESSAGES_WORDS_H

// The values, in the order "all" computes them: each option word, which is
// also the variable's name, the routine that writes its text, and for the
// clock's values the component that StoreClock writes (a name of
// system/status_values.cpp; 0 for the other values).
#define MAVO_STATUS_VALUES(X)     \
  X("dir", StoreDir, 0)             \
  X("disk", StoreDisk, 0)           \
  X("diskspace", StoreDiskSpace, 0) \
  X("dom", StoreClock, kDay)        \
  X("dow", StoreClock, kDayOfWeek)  \
  X("emmfree", StoreEmmFree, 0)     \
  X("emmstatus", StoreEmmStatus, 0) \
  X("filesize", StoreFileSize, 0)   \
  X("hour", StoreClock, kHour)      \
  X("minute", StoreClock, kMinute)  \
  X("month", StoreClock, kMonth)    \
  X("second", StoreClock, kSecond)  \
  X("year", StoreClock, kYear)
#define MAVO_STATUS_WORD(word, store, component) word "\0"

// A word list (NUL-terminated texts laid end to end): "all", the option
// words, then the other variables that "clear" removes with them.
#define MAVO_STATUS_WORDS "all\0" MAVO_STATUS_VALUES(MAVO_STATUS_WORD) "result\0string"

// The action words, in the order of the actions (messages/action_list.h),
// closed by an empty word.
extern const char* const kActionWords;
// STATUS's words as the program stores them (MAVO_STATUS_WORDS).
extern const char* const kStatusWords;
// The names of the variables that CALC and GETSTRING set (SetVariable
// stores a name in capitals). They share the bytes of the same words in
// STATUS's list, which the store finds when the program is built.
extern const char* const kResultVariable;
extern const char* const kStringVariable;
// GETKEY's variable when none is named: the end of GETKEY's action word.
extern const char* const kKeyVariable;

#endif  // MAVO_MESSAGES_WORDS_H
