// COLOR: attribute and colour words become one graphic-rendition sequence
// for the console's ANSI driver, optionally followed by a screen clear.
//   color [attribute] foreground [on] [background] [clear]
//   color normal [clear]
#include "actions/actions.h"
#include "console/output.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "system/search.h"
#include "text/text.h"

namespace {

// Word lists, closed by an empty word.
const char kAttributeWords[] = "bright\0underline\0blinking\0reverse\0";
// In ANSI order: the index is the last digit of the code.
const char kColorWords[] = "black\0red\0green\0yellow\0blue\0magenta\0cyan\0white\0";
// The attribute codes without their ";", in the order of the words, each a
// text of its own, which is tried as a file pattern.
const char kAttributeCodes[] = "1\0" "4\0" "5\0" "7";

// "1;" for bright and so on, or empty. A file-level variable because the
// loop body DropAttribute reads it, and SetIteration's bodies take no
// argument: one that took the word would make MAVO.COM 16 bytes larger.
MAVO_STATE char attribute_code[3];

// The colours' indexes (kNoColour: no background), kept here rather than on
// the stack: the program addresses its data directly, with shorter
// instructions than a stack frame needs.
enum : uint8_t { kNoColour = 0xFF };
MAVO_STATE uint8_t foreground;
MAVO_STATE uint8_t background;

bool SlotIs(int slot, const char* word) { return TextEqualIgnoreCase(Argument(slot), word); }

// The colour word in the slot; any other text asks for the usage screen.
uint8_t ColorOrUsage(int slot) {
  int index = WordIndex(Argument(slot), kColorWords);
  if (index == kNoWord) ShowUsage();
  return static_cast<uint8_t>(index);
}

// The loop body that drops the attribute word: it runs for each value of
// the attribute's code and shifts once when the value is the code itself.
void DropAttribute() {
  if (loop_value[0] == attribute_code[0] && loop_value[1] == 0) Shift();
}

}  // namespace

void ColorAction() {
  Shift();
  foreground = 7;
  if (!SlotIs(0, "normal")) {
    int attribute = WordIndex(Argument(0), kAttributeWords);
    // Only the attribute's own code can be its value: without an attribute
    // nothing is searched.
    if (attribute != kNoWord) {
      const char* code = kAttributeCodes + 2 * attribute;
      attribute_code[0] = code[0];
      attribute_code[1] = ';';
      SetIteration(code, DropAttribute);
    }
    foreground = ColorOrUsage(0);
    if (SlotIs(1, "on")) Shift();
    background = kNoColour;
    if (!IsEmptyArgument(1) && !SlotIs(1, "clear")) background = ColorOrUsage(1);
  }
  bool clear = false;
  for (; !IsEmptyArgument(0); Shift())
    if (SlotIs(0, "clear")) clear = true;

  // The sequence goes out piece by piece, the line end and the clear with
  // it; none of its bytes is a backslash.
  PrintMessage("\x1b[0;");
  PrintMessage(attribute_code);
  ConsoleOutput('3');
  ConsoleOutput(static_cast<char>('0' + foreground));
  if (background != kNoColour) {
    PrintMessage(";4");
    ConsoleOutput(static_cast<char>('0' + background));
  }
  PrintMessage("m\n\r");
  if (clear) PrintMessage("\x1b[2J");
  ExitProgram();
}
