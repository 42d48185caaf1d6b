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

void ConsoleOutput(char c) {
  if (DrawsOwnOutput()) {
    DrawOutput(c);
  } else {
    platform::DisplayOutput(c);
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
        while (IsDigit(*text)) ++text;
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
