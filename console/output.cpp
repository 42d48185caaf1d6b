// Console output: the one way every byte of the program goes, the escape
// notation of texts, and the printing of arguments.
#include "console/output.h"

#include <stdint.h>

#include "console/screen.h"
#include "arguments/arguments.h"
#include "platform/platform.h"
#include "text/decimal.h"

const char kLineEnd[] = "\n\r";

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

// The byte on its way out, kept here across the first call's finding out of
// the console rather than on the stack: the program addresses its data
// directly, with shorter instructions than a stack frame needs.
MAVO_STATE char outgoing;

}  // namespace

void ConsoleOutput(char c) {
  outgoing = c;
  if (DrawsOwnOutput()) {
    DrawOutput(outgoing);
  } else {
    platform::DisplayOutput(outgoing);
  }
}

void PrintMessage(const char* text) {
  for (;;) {
    char c = *text++;
    if (c == 0) return;
    if (c == '\\') {
      if (*text == '#') {
        ++text;
        c = 0x1B;
      } else if (text[0] == '\\' && IsDigit(text[1])) {
        // The number's low byte, however many digits it has.
        c = static_cast<char>(ParseDecimal(++text));
        text = DecimalEnd;
      }
    }
    ConsoleOutput(c);
  }
}

void PrintArguments(int slot, const char* separator) {
  for (; !IsEmptyArgument(slot); ++slot) {
    PrintMessage(Argument(slot));
    PrintMessage(separator);
  }
}
