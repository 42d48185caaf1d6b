// The values that STATUS reports. Each Store function asks the system for
// its figure now and writes it as text into the buffer given (a TextBuffer);
// STATUS sets the variable of the option's name to it. DISKSPACE and
// FILESIZE take argument 2 as their parameter.
#ifndef MAVO_SYSTEM_STATUS_VALUES_H
#define MAVO_SYSTEM_STATUS_VALUES_H

#include <stdint.h>

#include "messages/words.h"

// StoreDir, StoreDisk and the others, one for each word of
// MAVO_STATUS_VALUES; StoreClock writes each value of the clock, the one
// of the entry status_entry names.
#define MAVO_STATUS_DECLARE(word, store, component) void store(char* text);
MAVO_STATUS_VALUES(MAVO_STATUS_DECLARE)
#undef MAVO_STATUS_DECLARE

// The entry of MAVO_STATUS_VALUES whose value is being stored, 0 for the
// first.
extern uint8_t status_entry;

// Free bytes on the drive that the text names ("C:" or "c:"; any other text
// means the default drive), 0 for a drive that does not exist, as decimal
// text into destination, which may hold the drive text.
void QueryFreeSpace(const char* drive, char* destination);
// The expanded-memory manager's status into StatusWord: 0 when it works,
// 80h when there is none.
void QueryEmsStatus();
// Free expanded memory in bytes as decimal text, "0" without a working
// manager; the status is left in StatusWord.
void QueryEmsFree(char* destination);

#endif  // MAVO_SYSTEM_STATUS_VALUES_H
