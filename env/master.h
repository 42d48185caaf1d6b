// The command interpreter's environment, where the calling batch file reads
// the variables after the program has ended.
#ifndef MAVO_ENV_MASTER_H
#define MAVO_ENV_MASTER_H

#include <stdint.h>

#include "env/block.h"

// Where the master environment is; found once per run. It is two blocks:
// that of the command interpreter that runs the calling batch file, and that
// of the first interpreter, which outlasts a second one started with /C.
// Where both are the same block it is written twice, to the same effect. A
// block of size 0 is none: nothing is written there.
struct MasterEnvironment {
  uint8_t located;
  EnvironmentBlock blocks[2];
};

extern MasterEnvironment master_environment;

// Writes the queued variables (env/block.h) into the master environment,
// one walk over each block: each removes its name's entry and, when its value
// is not empty, appends its entry if it fits; sets value_not_stored
// (exit/exit.h) when the calling interpreter's block has no room or was not
// found, or the first interpreter's has no room. The stored names are
// compared as they stand.
void ApplyToMasterEnvironment();

// Fills the master environment record from the parent fields and the
// previous-prefix pointers of the program segment prefixes and the memory
// control blocks in front of the prefixes and their environments. Called
// once a run, before anything else writes the record: a block it does not
// find stays none, as the record starts every run.
void LocateMasterEnvironment();

#endif  // MAVO_ENV_MASTER_H
