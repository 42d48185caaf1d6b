// The program runner: starts another program by name as the command
// interpreter would find it, with a command tail, two FCBs and the program's
// own environment, and waits for it to end.
#ifndef MAVO_SYSTEM_RUNNER_H
#define MAVO_SYSTEM_RUNNER_H

#include <stdint.h>

enum { kPathBufferSize = 64, kInterpreterPathSize = 60, kFcbSize = 37 };

// An unopened file control block.
struct FileControlBlock {
  uint8_t drive;       // 0 = default, 1 = A
  char name[8];        // capitals, blank-padded
  char extension[3];
  uint8_t rest[25];    // zero
};
static_assert(sizeof(FileControlBlock) == kFcbSize, "DOS expects 37 bytes");

// FCB 1 and FCB 2, back to back.
extern FileControlBlock FileControlBlocks[2];
// The candidate program path; in the interpreter fallback, the interpreter's
// command tail.
extern char PathBuffer[kPathBufferSize];
// The interpreter's path from COMSPEC.
extern char InterpreterPath[kInterpreterPathSize];
// The count byte of the command tail the child receives.
extern char* CommandTail;

// Runs the program (or, for a name such as "d:", selects the drive). The
// tail text holds a CR and ends with a NUL, and the byte before it is free:
// the count goes there, and trailing blanks of the text become CRs.
void RunProgram(const char* name, char* tail);
// Runs the candidate in the path buffer, adding ".com" or ".exe" when its
// file name has no extension; a name with any other extension than those two
// is not run. True when a program was loaded and ran.
bool TryExecute();
// Fills both FCBs from the tail text.
void ParseTailFcbs(const char* text);
// Runs COMSPEC with "/C", the name and the tail text.
void RunInterpreter(const char* name, const char* text);

#endif  // MAVO_SYSTEM_RUNNER_H
