// The command interpreter's environment, where the calling batch file reads
// the variables after the program has ended.
#ifndef MAVO_ENV_MASTER_H
#define MAVO_ENV_MASTER_H

#include <stdint.h>

#include "platform/platform.h"

enum { kEntryBufferSize = 128, kEntryCharacters = kEntryBufferSize - 1 };

// The entry text being written: the upper-cased name, "=" and the value, with
// its NUL; and its length. SetVariable fills both before it calls
// SetMasterVariable.
extern char EntryBuffer[kEntryBufferSize];
extern uint16_t EntryLength;

// Where the master environment is; found once per run. A size of 0 means
// that no credible block was found: nothing is written then.
struct MasterEnvironment {
  uint8_t located;
  uint16_t first_control_block;
  platform::FarPointer position;
  uint16_t size;
};

extern MasterEnvironment master_environment;

// Removes the name's entry from the master environment and, when the value
// is not empty, appends the entry buffer's text if it fits. The name is
// folded to capitals, the stored names are compared as they stand.
void SetMasterVariable(const char* name, const char* value);

// Fills the master environment record from the memory-arena chain and the
// interpreter's program segment prefix.
void LocateMasterEnvironment();

#endif  // MAVO_ENV_MASTER_H
