#include "console/cursor.h"

#include "console/output.h"
#include "platform/platform.h"
#include "text/decimal.h"

void MoveCursor(const char* row, const char* column) { MoveCursorTo(ParseDecimal(row), ParseDecimal(column)); }

namespace {

// ESC [, two numbers of up to 11 characters, ';', 'H' and the NUL; kept
// here rather than on the stack: the program addresses its data directly,
// with shorter instructions than a stack frame needs.
MAVO_STATE char sequence[2 + 11 + 1 + 11 + 2];

}  // namespace

void MoveCursorTo(int32_t row, int32_t column) {
  sequence[0] = 0x1B;
  sequence[1] = '[';
  char* end = FormatDecimal(row, sequence + 2);
  *end++ = ';';
  end = FormatDecimal(column, end);
  end[0] = 'H';
  end[1] = 0;
  // No backslash in it: it goes out byte for byte.
  PrintMessage(sequence);
}
