#include "system/runner.h"

#include "env/variable.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "system/feeder.h"
#include "text/text.h"

MAVO_RESIDENT_STATE LaunchData Launch;
#ifdef MAVO_HOST
LaunchData& LaunchDraft = Launch;
#else
// The draft lies with the rest of the program's data; the resident copy
// overlays the start of the code that is given back, so it is written only
// once that code is done with.
namespace {
LaunchData draft;
}
LaunchData& LaunchDraft = draft;
#endif

namespace {

// The text being built, with a length that may run past its buffer: bytes
// that do not fit are counted but not stored, and a text whose end lies past
// the buffer is not used. One text is built at a time.
struct TextBuild {
  char* buffer;
  uint16_t capacity;
  uint16_t length;
};
TextBuild build MAVO_STATE;

// A call, not inlined where each text begins: 8 bytes smaller.
__attribute__((noinline)) void Begin(char* buffer, uint16_t capacity, uint16_t length) {
  build = TextBuild{buffer, capacity, length};
}

void Put(char c) {
  if (build.length < build.capacity) build.buffer[build.length] = c;
  ++build.length;
}

void PutText(const char* text) {
  while (*text != 0) Put(*text++);
}

// Puts the closing NUL; true when the text fits its buffer.
bool End() {
  Put(0);
  return build.length <= build.capacity;
}

uint8_t EnvironmentByte(uint16_t position) { return platform::PeekByte(own_environment_segment, position); }

// Appends bytes of the own environment from *position on, up to a NUL or one
// of the stop bytes (one or two), and leaves *position at that byte.
void PutFromEnvironment(uint16_t* position, const char* stops) {
  for (;; ++*position) {
    char c = static_cast<char>(EnvironmentByte(*position));
    // A single stop byte has its NUL second, where c cannot be a NUL.
    if (c == 0 || c == stops[0] || c == stops[1]) return;
    Put(c);
  }
}

// The candidate being looked for, and the end of the candidates found so far.
char path_buffer[kPathBufferSize] MAVO_STATE;
uint16_t candidates_end MAVO_STATE;
// Where PATH's and COMSPEC's values are being read in the own environment,
// kept here rather than on the stack: the program addresses its data
// directly, with shorter instructions than a stack frame needs.
uint16_t path_position MAVO_STATE;
uint16_t comspec_position MAVO_STATE;

// Keeps the path in the path buffer as the next candidate when the file
// search finds it (hidden and system files too, as program execution opens
// them) and there is room for it and the closing empty text. A name with a
// wildcard may be found; DOS then refuses to run it, and the next candidate
// is tried. A path without room leaves the list closed where it ended.
void KeepIfExists() {
  if (!platform::FindFirstFile(path_buffer, 0x06)) return;
  Begin(LaunchDraft.candidates, kCandidateSpace - 1, candidates_end);
  PutText(path_buffer);
  if (End()) candidates_end = build.length;
  LaunchDraft.candidates[candidates_end] = 0;
}

// The extensions of the programs that DOS runs, each with its '.'.
const char kExtensions[] = ".com\0.exe\0";

// Looks for the candidate whose first bytes are in the path buffer, as the
// text being built, ended with the name. The extension belongs to the file
// name, the part after the last '\' or ':'; a '.' in a directory name does
// not count. A name with an extension is kept only when that is .COM or
// .EXE: DOS loads any file as a program, and one without an executable
// header would run as machine code, so a batch file or anything else is
// left to the interpreter. A name without one is looked for with ".com",
// then with ".exe". A candidate that does not fit the path buffer is not
// looked for.
void LookFor(const char* name) {
  PutText(name);
  if (!End()) return;
  uint16_t n = static_cast<uint16_t>(build.length - 1);
  // dot is one past the extension's '.', 0 when the name has none.
  uint16_t dot = 0;
  for (uint16_t i = 0; i < n;) {
    char c = path_buffer[i++];
    if (c == '\\' || c == ':') dot = 0;
    if (c == '.') dot = i;
  }
  if (dot != 0) {
    if (WordIndex(path_buffer + dot - 1, kExtensions) != kNoWord) KeepIfExists();
    return;
  }
  if (n > kPathBufferSize - 5) return;
  for (const char* extension = kExtensions; *extension != 0; extension += 5) {
    CopyText(path_buffer + n, extension);
    KeepIfExists();
  }
}

// The interpreter's path and tail: "/C", the name and the child's text. When
// either does not fit, or COMSPEC is not set, the path stays empty and no
// interpreter runs (DOS could run none with an empty path either).
void PrepareInterpreter(const char* name, const char* text) {
  char* tail = LaunchDraft.interpreter_tail;
  Begin(tail, kPathBufferSize, 1);
  PutText("/C ");
  PutText(name);
  Put(' ');
  PutText(text);
  if (!End()) return;
  tail[0] = static_cast<char>(TextLength(tail + 1));

  FindVariable("COMSPEC", &comspec_position);
  Begin(LaunchDraft.interpreter_path, kInterpreterPathSize, 0);
  PutFromEnvironment(&comspec_position, " /");
  if (!End()) LaunchDraft.interpreter_path[0] = 0;
}

}  // namespace

void RunProgram(const char* name, const char* keys) {
  uint16_t& path = path_position;
  FindVariable("PATH", &path);

  if (name[0] != 0 && name[1] == ':' && name[2] == 0) {
    // Nothing runs, so the feeder does not go in: its data overlays code
    // that is still to run.
    platform::SelectDisk(static_cast<uint8_t>(FoldCase(name[0]) - 'A'));
    return;
  }

  LaunchData& draft = LaunchDraft;
  draft.keys = keys;
  // The child's tail: trailing blanks before the first CR turned into CRs,
  // and the count of what is left in front.
  char* tail = draft.tail + 1;
  uint16_t count = TextLength(tail);
  while (count > 0 && tail[count - 1] == ' ') tail[--count] = '\r';
  draft.tail[0] = static_cast<char>(count);
  ParseTailFcbs(tail);
  draft.block.environment = own_environment_segment;
  draft.block.tail = platform::FarAddress(Launch.tail);
  draft.block.fcb1 = platform::FarAddress(&Launch.fcbs[0]);
  draft.block.fcb2 = platform::FarAddress(&Launch.fcbs[1]);

  candidates_end = 0;
  draft.candidates[0] = 0;
  // The name as it is, then in each directory of PATH.
  for (bool directory = false;; directory = true) {
    Begin(path_buffer, kPathBufferSize, 0);
    if (directory) {
      PutFromEnvironment(&path, ";");
      if (EnvironmentByte(path) == ';') ++path;
      uint16_t n = build.length;
      if (n == 0 || n > kPathBufferSize || path_buffer[n - 1] != '\\') Put('\\');
    }
    LookFor(name);
    if (EnvironmentByte(path) == 0) break;
  }
  PrepareInterpreter(name, tail);
  platform::EnterResident(&Launch, &draft, sizeof draft);
}

void ParseTailFcbs(const char* text) {
  // Bytes 1 to 11 of each block, the name and extension, are blanks; the
  // rest is zero.
  FileControlBlock* fcbs = LaunchDraft.fcbs;
  uint8_t* fcb = &fcbs[0].drive;
  for (uint16_t i = 0, at = 0; i < sizeof LaunchDraft.fcbs; ++i) {
    fcb[i] = (at - 1u < 11) ? ' ' : 0;
    if (++at == kFcbSize) at = 0;
  }
  for (;;) {
    while (*text == ' ') ++text;
    if (*text == '\r') return;
    if (text[1] == ':') {
      fcb[0] = static_cast<uint8_t>(FoldCase(text[0]) - 0x40);
      text += 2;
    }
    // Positions 1 to 8 take the name, 9 to 11 the extension.
    uint8_t at = 1, end = 9;
    for (char c; (c = FoldCase(*text)) != ' '; ++text) {
      if (c == '\r') return;
      if (c == '.' && end == 9) {
        at = 9;
        end = 12;
      } else if (at < end) {
        fcb[at++] = static_cast<uint8_t>(c);
      }
    }
    if (fcb != &fcbs[0].drive) return;
    fcb = &fcbs[1].drive;
  }
}

// Runs while only the resident part is left: the feeder goes in, the
// candidates are tried in their order until one runs, then the interpreter;
// a candidate that exists but does not load (a damaged file, too little
// memory) is passed over. Then the feeder goes out and the program ends with
// the return code of the program that ran, or kNoProgramExitCode when none
// did.
extern "C" MAVO_RESIDENT void ResidentRun() {
  LaunchData& launch = Launch;
  InstallFeeder(launch.keys);
  const char* candidate = launch.candidates;
  uint8_t code = kNoProgramExitCode;
  for (;;) {
    const char* path = candidate;
    if (*path == 0) {
      if (launch.interpreter_path[0] == 0) break;
      launch.block.tail = platform::FarAddress(launch.interpreter_tail);
      path = launch.interpreter_path;
    }
    if (platform::ExecuteProgram(path, &launch.block)) {
      code = platform::GetReturnCode();
      break;
    }
    if (*candidate == 0) break;
    while (*candidate++ != 0) {
    }
  }
  // A handler that went in front of a hook (a resident program the child
  // left) still passes requests on into this memory: it stays.
  if (RemoveFeeder()) platform::StayResident(code);
  platform::Terminate(code);
}
