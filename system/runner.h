// The program runner: starts another program by name as the command
// interpreter would find it, with a command tail, two FCBs and the program's
// own environment, and waits for it to end.
//
// The search is made first, with the file search service: every candidate
// that exists goes, in the order of the search, into the launch data, with
// the child's tail and FCBs and the interpreter's path and tail. Then the
// program shrinks to its resident part, and the resident part tries the
// candidates one after the other, then the interpreter, and ends the program.
#ifndef MAVO_SYSTEM_RUNNER_H
#define MAVO_SYSTEM_RUNNER_H

#include <stdint.h>

#include "platform/platform.h"

enum {
  kPathBufferSize = 64,
  kInterpreterPathSize = 60,
  kFcbSize = 37,
  // Room for the candidate paths, each with its NUL, and the closing empty
  // one: at least four of the longest, and many more of the usual length.
  kCandidateSpace = 4 * kPathBufferSize + 1,
};

// The parameter block of DOS program execution: the segment of the
// environment the child gets, and the far addresses of its command tail and
// of its two FCBs.
struct ExecParameterBlock {
  uint16_t environment;
  platform::FarPointer tail;
  platform::FarPointer fcb1;
  platform::FarPointer fcb2;
};
static_assert(sizeof(ExecParameterBlock) == 14, "DOS expects 14 bytes");

// An unopened file control block.
struct FileControlBlock {
  uint8_t drive;       // 0 = default, 1 = A
  char name[8];        // capitals, blank-padded
  char extension[3];
  uint8_t rest[25];    // zero
};
static_assert(sizeof(FileControlBlock) == kFcbSize, "DOS expects 37 bytes");

// Everything the resident part needs to start the child and end the program.
struct LaunchData {
  // The parameter block as the candidates get it: the environment, the
  // child's tail and the FCBs, all in the resident copy.
  ExecParameterBlock block;
  FileControlBlock fcbs[2];
  // The child's command tail: count byte, text, CR.
  char tail[1 + 128];
  // The keys for the feeder: the argument text itself, which lies in the
  // program segment prefix and so stays.
  const char* keys;
  // The interpreter's path from COMSPEC (empty: no interpreter runs), and
  // its command tail.
  char interpreter_path[kInterpreterPathSize];
  char interpreter_tail[kPathBufferSize];
  // The candidates: each path with its NUL, then an empty text.
  char candidates[kCandidateSpace];
};

// The resident copy that the resident part runs from, and the draft that the
// search fills before the program shrinks (on the host they are one).
extern LaunchData Launch;
extern LaunchData& LaunchDraft;

// Runs the program with the keys fed to it and ends the program with the
// program's return code, or with kNoProgramExitCode when neither a candidate
// nor the interpreter ran (or, for a name such as "d:", selects the drive
// and returns). The caller has put the
// tail text, which holds a CR and ends with a NUL, into the draft behind the
// count byte; trailing blanks before the CR become CRs, and the count of the
// bytes before them goes in front.
void RunProgram(const char* name, const char* keys);
// Fills both FCBs of the draft from the tail text.
void ParseTailFcbs(const char* text);

#endif  // MAVO_SYSTEM_RUNNER_H
