#include "actions/actions.h"
#include "messages/words.h"
#include "console/output.h"
#include "env/variable.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "text/text.h"

namespace {

// The buffer of DOS's line input: capacity, count, then the characters and
// the closing CR. The capacity counts the CR, so a line holds at most 127
// characters.
struct LineInput {
  uint8_t capacity;
  uint8_t count;
  char text[kTextBufferSize];
};

// The line read, kept here rather than on the stack: the program addresses
// its data directly, with shorter instructions than a stack frame needs.
MAVO_STATE LineInput line;

// Reads one line from the keyboard with the DOS line editor, as a text of 0
// to 127 characters in the buffer's text. DOS ends the echo with a CR only;
// the line feed behind it moves later output to the next line.
const char* ReadLine() {
  line.capacity = kTextBufferSize;
  line.count = 0;
  platform::BufferedKeyboardInput(&line.capacity);
  ConsoleOutput('\n');
  line.text[line.count] = 0;
  return line.text;
}

}  // namespace

// getstring {variable} {message}: prints the prompt words, each with one
// blank behind it, reads a line and stores it in the variable (STRING when
// none is named). An empty line removes the variable.
void GetStringAction() {
  const char* name = IsEmptyArgument(1) ? kStringVariable : Argument(1);
  PrintArguments(2, " ");
  SetVariable(name, ReadLine());
  ExitProgram();
}
