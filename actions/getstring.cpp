#include "actions/actions.h"
#include "console/message.h"
#include "env/variable.h"
#include "front/arguments.h"
#include "front/program.h"
#include "platform/platform.h"

namespace {

// The buffer of DOS's line input: capacity, count, then the characters and
// the closing CR. The capacity counts the CR, so a line holds at most 127
// characters.
struct LineInput {
  uint8_t capacity;
  uint8_t count;
  char text[kTextBufferSize];
};

MAVO_STATE LineInput line_input;

// Reads one line from the keyboard with the DOS line editor into the
// destination, as a text of 0 to 127 characters. DOS ends the echo with a
// CR only; the line feed behind it moves later output to the next line.
void ReadLine(char* destination) {
  line_input.capacity = kTextBufferSize;
  line_input.count = 0;
  platform::BufferedKeyboardInput(&line_input.capacity);
  platform::DisplayOutput('\n');
  line_input.text[line_input.count] = 0;
  CopyText(destination, line_input.text);
}

}  // namespace

// getstring {variable} {message}: prints the prompt words, each with one
// blank behind it, reads a line and stores it in the variable (STRING when
// none is named). An empty line removes the variable.
void GetStringAction() {
  TextBuffer name;
  TextBuffer value;
  CopyText(name, IsEmptyArgument(1) ? "string" : Argument(1));
  while (!IsEmptyArgument(2)) {
    PrintMessage(Argument(2));
    PrintMessage(" ");
    Shift();
  }
  ReadLine(value);
  SetVariable(name, value);
  ExitProgram();
}
