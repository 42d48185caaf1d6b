// Results for the calling batch file: environment variables written into the
// program's own environment and into the command interpreter's.
#ifndef MAVO_ENV_VARIABLE_H
#define MAVO_ENV_VARIABLE_H

#include <stdint.h>

// Sets the variable (name in any case, stored in capitals) in the program's
// own environment and in the master environment; an empty value removes it.
void SetVariable(const char* name, const char* value);

// Sets the variable as SetVariable does, but later: it waits in the queue
// (env/block.h) until ApplyVariables, which writes every variable queued
// into each block in one walk, with the outcome of SetVariable for each in
// turn. A run that queues variables applies them before it ends.
void QueueVariable(const char* name, const char* value);
void ApplyVariables();

// Looks the name up in the program's own environment (the block that
// own_environment_segment names), folding a to z on both sides. Returns
// whether it was found, and in position the offset in that block of the
// value's first byte, or of a NUL when it is absent, so that the text at the
// position is the value either way.
bool FindVariable(const char* name, uint16_t* position);

#endif  // MAVO_ENV_VARIABLE_H
