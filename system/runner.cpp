#include "system/runner.h"

#include "env/block.h"
#include "env/variable.h"
#include "front/program.h"
#include "platform/platform.h"
#include "text/text.h"

MAVO_STATE FileControlBlock FileControlBlocks[2];
MAVO_STATE char PathBuffer[kPathBufferSize];
MAVO_STATE char InterpreterPath[kInterpreterPathSize];
MAVO_STATE char* CommandTail;

namespace {

// Texts are built with a position that may run past the buffer: bytes that
// do not fit are counted but not stored, and a text whose end lies past the
// buffer is not used.
uint16_t Put(char* buffer, uint16_t capacity, uint16_t n, char c) {
  if (n < capacity) buffer[n] = c;
  return static_cast<uint16_t>(n + 1);
}

uint16_t PutText(char* buffer, uint16_t capacity, uint16_t n, const char* text) {
  while (*text != 0) n = Put(buffer, capacity, n, *text++);
  return n;
}

// Appends bytes of the own environment from *position on, up to a NUL or one
// of the stop bytes, and leaves *position at that byte.
uint16_t PutFromEnvironment(char* buffer, uint16_t capacity, uint16_t n, uint16_t* position, const char* stops) {
  for (;; ++*position) {
    char c = static_cast<char>(platform::PeekByte(exec_parameter_block.environment, *position));
    if (c == 0) return n;
    for (const char* s = stops; *s != 0; ++s)
      if (c == *s) return n;
    n = Put(buffer, capacity, n, c);
  }
}

bool Execute(const char* path) {
  exec_parameter_block.tail = platform::FarAddress(CommandTail);
  exec_parameter_block.fcb1 = platform::FarAddress(&FileControlBlocks[0]);
  exec_parameter_block.fcb2 = platform::FarAddress(&FileControlBlocks[1]);
  return platform::ExecuteProgram(path, &exec_parameter_block);
}

// Ends the candidate whose first n bytes are in the path buffer with the name
// and tries it; a candidate that does not fit counts as one that did not run.
bool TryCandidate(uint16_t n, const char* name) {
  n = PutText(PathBuffer, kPathBufferSize, n, name);
  if (Put(PathBuffer, kPathBufferSize, n, 0) > kPathBufferSize) return false;
  return TryExecute();
}

}  // namespace

void RunProgram(const char* name, char* tail) {
  uint16_t path;
  FindVariable("PATH", &path);

  if (name[0] != 0 && name[1] == ':' && name[2] == 0) {
    platform::SelectDisk(static_cast<uint8_t>(FoldCase(name[0]) - 'A'));
    return;
  }

  uint16_t count = TextLength(tail);
  while (count > 0 && tail[count - 1] == ' ') tail[--count] = '\r';
  CommandTail = tail - 1;
  *CommandTail = static_cast<char>(count);
  ParseTailFcbs(tail);

  if (TryCandidate(0, name)) return;
  while (platform::PeekByte(exec_parameter_block.environment, path) != 0) {
    uint16_t n = PutFromEnvironment(PathBuffer, kPathBufferSize, 0, &path, ";");
    if (platform::PeekByte(exec_parameter_block.environment, path) == ';') ++path;
    if (n == 0 || n > kPathBufferSize || PathBuffer[n - 1] != '\\') n = Put(PathBuffer, kPathBufferSize, n, '\\');
    if (TryCandidate(n, name)) return;
  }
  RunInterpreter(name, tail);
}

bool TryExecute() {
  // The extension belongs to the file name, the part after the last '\' or
  // ':'; a '.' in a directory name does not count. dot is one past the
  // extension's '.', 0 when the name has none.
  uint16_t end = 0, dot = 0;
  for (char c; (c = PathBuffer[end++]) != 0;) {
    if (c == '\\' || c == ':') dot = 0;
    if (c == '.') dot = end;
  }
  --end;
  if (dot != 0) {
    // DOS loads any file as a program, and one without an executable header
    // would run as machine code. So only .COM and .EXE files are handed over;
    // a batch file or anything else is left to the interpreter.
    return WordIndex(PathBuffer + dot, "com\0exe\0") != kNoWord && Execute(PathBuffer);
  }
  // Room for the extension and its NUL, or the candidate is not tried.
  if (end + 5 > kPathBufferSize) return false;
  CopyText(PathBuffer + end, ".com");
  if (Execute(PathBuffer)) return true;
  CopyText(PathBuffer + end, ".exe");
  bool ran = Execute(PathBuffer);
  PathBuffer[end] = 0;
  return ran;
}

void ParseTailFcbs(const char* text) {
  // Bytes 1 to 11 of each block, the name and extension, are blanks; the
  // rest is zero.
  uint8_t* fcb = &FileControlBlocks[0].drive;
  for (uint16_t i = 0; i < sizeof FileControlBlocks; ++i) fcb[i] = (i % kFcbSize - 1u < 11) ? ' ' : 0;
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
    if (fcb != &FileControlBlocks[0].drive) return;
    fcb = &FileControlBlocks[1].drive;
  }
}

void RunInterpreter(const char* name, const char* text) {
  uint16_t n = PutText(PathBuffer, kPathBufferSize, 1, "/C ");
  n = PutText(PathBuffer, kPathBufferSize, n, name);
  n = Put(PathBuffer, kPathBufferSize, n, ' ');
  n = PutText(PathBuffer, kPathBufferSize, n, text);
  if (Put(PathBuffer, kPathBufferSize, n, 0) > kPathBufferSize) return;
  PathBuffer[0] = static_cast<char>(TextLength(PathBuffer + 1));

  uint16_t comspec;
  FindVariable("COMSPEC", &comspec);
  n = PutFromEnvironment(InterpreterPath, kInterpreterPathSize, 0, &comspec, " /");
  if (Put(InterpreterPath, kInterpreterPathSize, n, 0) > kInterpreterPathSize) return;
  CommandTail = PathBuffer;
  Execute(InterpreterPath);
}
