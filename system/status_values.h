// The values that STATUS reports. Each Store function asks the system for
// its figure now and writes it as text into the buffer given (a TextBuffer);
// STATUS sets the variable of the option's name to it. DISKSPACE and
// FILESIZE take argument 2 as their parameter.
#ifndef MAVO_SYSTEM_STATUS_VALUES_H
#define MAVO_SYSTEM_STATUS_VALUES_H

#include <stdint.h>

void StoreDir(char* text);
void StoreDisk(char* text);
void StoreDiskSpace(char* text);
void StoreDom(char* text);
void StoreDow(char* text);
void StoreEmmFree(char* text);
void StoreEmmStatus(char* text);
void StoreFileSize(char* text);
void StoreHour(char* text);
void StoreMinute(char* text);
void StoreMonth(char* text);
void StoreSecond(char* text);
void StoreYear(char* text);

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
