// The values that STATUS reports. Each Store function asks the system for
// its figure now, writes it as text and sets the variable of its name; only
// that variable changes. DISKSPACE and FILESIZE take argument 2 as their
// parameter.
#ifndef MAVO_SYSTEM_STATUS_VALUES_H
#define MAVO_SYSTEM_STATUS_VALUES_H

#include <stdint.h>

void StoreDir();
void StoreDisk();
void StoreDiskSpace();
void StoreDom();
void StoreDow();
void StoreEmmFree();
void StoreEmmStatus();
void StoreFileSize();
void StoreHour();
void StoreMinute();
void StoreMonth();
void StoreSecond();
void StoreYear();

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
