#include <stdint.h>

#include "actions/actions.h"
#include "console/cursor.h"
#include "console/output.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "text/decimal.h"

namespace {

enum { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kHorizontal, kVertical };

// The frame styles by type, 1 to 4, with their code page 437 characters in
// the order of the enum above.
const char kFrameStyles[4][6] = {
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},  // 1: single lines
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},  // 2: double lines
    {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'},  // 3: double sides
    {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'},  // 4: double edges
};


// Whether the far edge of a frame starting at `first` and reaching `size`
// further (rows or columns) lies past the last of `limit` rows or columns,
// judged on the wrapped 32-bit difference as the decimal comparisons judge
// it.
bool PastTheEdge(int32_t first, int32_t size, uint32_t limit) {
  return static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(size) - limit) > 0;
}

// Whether a size describes no frame on a screen of `limit` rows or columns:
// below 1, or as large as the screen or larger. Sizes of 1 to limit - 1
// cannot wrap the far edge without failing the edge test, and they keep the
// drawing loops short whatever the first row or column is.
bool NoFrame(int32_t size, uint32_t limit) { return static_cast<uint32_t>(size) - 1 >= limit - 1; }

[[noreturn]] void OutOfRange() { ShowMessage(kOutOfRangeMessage); }

int32_t NextValue() {
  int32_t value = ParseDecimal(Argument(0));
  Shift();
  return value;
}

// Frame characters are bytes of 80h and above, none of them part of the
// escape notation: each goes out as one byte.
void PrintPiece(char piece) { ConsoleOutput(piece); }

// The frame being drawn: its first row and column, its height and width as
// the arguments give them, and its style's pieces. Kept here rather than
// in locals or arguments: the program addresses its data directly, with
// shorter instructions than a frame on the stack needs. The four numbers
// are one array, read in the order of the arguments, with a name each.
struct Frame {
  int32_t numbers[4];
  const char* pieces;
};
MAVO_STATE Frame frame;
int32_t& top = frame.numbers[0];
int32_t& left = frame.numbers[1];
int32_t& bottom = frame.numbers[2];
int32_t& right = frame.numbers[3];

// A top or bottom edge: its left corner, right - 1 horizontals, its right
// corner.
void DrawEdge(int32_t row, const char* corners) {
  MoveCursorTo(row, left);
  PrintPiece(corners[0]);
  for (int32_t column = 1; column < right; ++column) PrintPiece(frame.pieces[kHorizontal]);
  PrintPiece(corners[1]);
}

}  // namespace

// box top left bottom right type: the frame covers rows top to top + bottom and
// columns left to left + right. The far edges are tested first, then the
// type (anything but 1 to 4 asks for the usage screen), and only then are
// sizes that describe no frame refused.
void BoxAction() {
  Shift();
  for (int32_t& number : frame.numbers) number = NextValue();
  if (PastTheEdge(top, bottom, 25) || PastTheEdge(left, right, 80)) OutOfRange();
  // The type is one digit, 1 to 4.
  const char* type = Argument(0);
  uint8_t style = static_cast<uint8_t>(type[0] - '1');
  if (style >= 4 || type[1] != 0) ShowUsage();
  frame.pieces = kFrameStyles[style];
  if (NoFrame(bottom, 25) || NoFrame(right, 80)) OutOfRange();

  DrawEdge(top, frame.pieces + kTopLeft);
  // Between the edges, a vertical at the left and at the right.
  for (int32_t row = top + 1; row < top + bottom; ++row) {
    for (int32_t column = left;; column += right) {
      MoveCursorTo(row, column);
      PrintPiece(frame.pieces[kVertical]);
      if (column != left) break;
    }
  }
  DrawEdge(top + bottom, frame.pieces + kBottomLeft);
  ExitProgram();
}
