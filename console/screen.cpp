// How the console is found out, once per run:
//
// - Standard output that is not the console device (a file, a printer, NUL)
//   gets the program's bytes unchanged.
// - A driver that answers the installation check of interrupt 2Fh interprets
//   the sequences; so do consoles that do not answer it (DOSBox's own). To
//   tell those from a console that prints the bytes, the cursor is put on the
//   top left cell, whose character and attribute are noted, and ESC is
//   written through DOS. A console that interprets sequences waits for the
//   rest of the sequence and leaves the cursor where it is; it then gets
//   [ C (cursor right) to end it. A console that prints ESC moves the cursor
//   one cell on; the cell is written back. Either way the cursor goes back
//   where it was, so the test leaves no trace and never scrolls. (ESC [ A on
//   the top row would move nothing in a driver, but not every driver holds
//   the cursor on the screen for it; ESC [ s would lose a position the batch
//   file saved.)
//
// Where MAVO draws itself, the attribute outlasts the run as a console
// driver keeps it: in a word of the BIOS inter-application area at 0040:00F0h,
// the attribute in the low byte and the attribute xor A5h in the high byte,
// so that what another program left there is not taken. Without a valid
// record a run starts in grey on black. The cursor that ESC [ s saves lasts
// for the run.
#include "console/screen.h"

#include <stdint.h>

#include "platform/platform.h"

namespace {

enum : uint16_t { kBios = 0x40, kRecord = 0xF0, kCheck = 0xA5 };
enum { kUnknown, kBytes, kDraw };    // what the console needs
// Where the interpreter stands: in text, after ESC, in a sequence, or in a
// sequence that holds a byte none of ours holds and is dropped at its end.
enum { kText, kEscape, kSequence, kForeign };
// The longest sequence read, ESC aside; MAVO's own longest, a cursor position
// with two 11-character numbers, has 26 bytes. A sequence without its final
// byte within this length is dropped and the bytes after it are text.
enum { kSequenceLimit = 32 };

// The state of the output that MAVO draws itself: the video registers with
// the cursor and the attribute, the screen's size, the cursor that ESC [ s
// saved, and the escape sequence being read.
struct DrawingState {
  // The registers of the video calls. BX holds the page (high byte) and the
  // current attribute (low byte), DX a cursor position: row high, column low.
  platform::VideoRegisters video;
  uint16_t corner;     // the lower right cell, as DX holds a position
  uint16_t saved;      // the cursor of ESC [ s
  uint8_t length;      // bytes of the sequence so far
  uint8_t last;        // the parameter being read
  // Each parameter takes a byte of the sequence, so this is one more than a
  // sequence can start.
  uint8_t parameters[kSequenceLimit + 1];
  uint8_t need;
  uint8_t state;
};

MAVO_STATE DrawingState drawing;
// The cursor while the console is found out, kept here rather than on the
// stack: the program addresses its data directly, with shorter instructions
// than a stack frame needs.
MAVO_STATE uint16_t cursor_before;

uint8_t* Bytes(uint16_t& word) { return reinterpret_cast<uint8_t*>(&word); }
uint8_t& Attribute() { return Bytes(drawing.video.bx)[0]; }
uint8_t& Column() { return Bytes(drawing.video.dx)[0]; }
uint8_t& Row() { return Bytes(drawing.video.dx)[1]; }
uint8_t& LastColumn() { return Bytes(drawing.corner)[0]; }
uint8_t& LastRow() { return Bytes(drawing.corner)[1]; }

// The colours in the order of the rendition numbers (black, red, green,
// yellow, blue, magenta, cyan, white) as the colour bits of an attribute.
const uint8_t kColours[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Renditions 0 to 7: the attribute keeps the bits of the first byte and
// gets those of the second. The colour screen shows the underline attribute
// of the monochrome adapter (4) as a blue foreground; reverse (7) is black on
// grey, as console drivers make it.
const uint8_t kRenditions[8][2] = {{0x00, 0x07}, {0xFF, 0x08}, {0xFF, 0x00}, {0xFF, 0x00},
                                   {0xF8, 0x01}, {0xFF, 0x80}, {0xFF, 0x00}, {0x88, 0x70}};

// One video call with the console's registers and the function in AX. The
// BIOS may change any register that the function does not return, so the
// call gets a copy, and only what the function returns is taken from it.
platform::VideoRegisters Call(uint16_t ax) {
  platform::VideoRegisters r = drawing.video;
  r.ax = ax;
  platform::VideoService(r);
  return r;
}

// A call, not inlined: 12 bytes smaller.
__attribute__((noinline)) void SetCursor() { Call(0x0200); }

// The cursor of the active page into DX.
void ReadCursor() { drawing.video.dx = Call(0x0300).dx; }

// The cell under the cursor: attribute high, character low.
uint16_t ReadCell() { return Call(0x0800).ax; }

// Writes the character and attribute count times from the cursor on; the
// cursor stays.
void Write(uint8_t character, uint16_t count) {
  drawing.video.cx = count;
  Call(0x0900 | character);
}

uint8_t Clamp(int16_t value, uint8_t last) {
  // Below 0 reads as a large number here, past the last as well.
  if (static_cast<uint16_t>(value) > last) value = value < 0 ? 0 : last;
  return static_cast<uint8_t>(value);
}

// Moves the cursor, held to the screen's cells.
void HoldCursor(int16_t row, int16_t column) {
  Row() = Clamp(row, LastRow());
  Column() = Clamp(column, LastColumn());
  SetCursor();
}

// Scrolls the whole screen up by the lines in the current attribute; 0 lines
// clears it.
// A call, not inlined: 100 bytes smaller.
__attribute__((noinline)) void Scroll(uint8_t lines) {
  platform::VideoRegisters scroll = {static_cast<uint16_t>(0x0600 | lines), static_cast<uint16_t>(Attribute() << 8), 0,
                                     drawing.corner};
  platform::VideoService(scroll);
}

// A byte of text: a character in the current attribute, then the BIOS
// teletype moves the cursor on. BEL, BS, LF and CR it takes as a console
// does, and it scrolls the screen at the bottom as it does for DOS's own
// output; a new line comes in grey on black then, as with DOSBox's console.
void Text(uint8_t byte) {
  if (!(byte < 14 && ((0x2580 >> byte) & 1))) Write(byte, 1);
  Call(0x0E00 | byte);
}

// A call, not inlined: 100 bytes smaller.
__attribute__((noinline)) void Rendition(uint8_t number) {
  uint8_t a = Attribute();
  if (number < 8) a = static_cast<uint8_t>((a & kRenditions[number][0]) | kRenditions[number][1]);
  // Concealed: the foreground takes the background's colour.
  if (number == 8) a = static_cast<uint8_t>((a & 0xF8) | ((a >> 4) & 0x07));
  number = static_cast<uint8_t>(number - 30);
  if (number < 8) a = static_cast<uint8_t>((a & 0xF8) | kColours[number]);
  number = static_cast<uint8_t>(number - 10);
  if (number < 8) a = static_cast<uint8_t>((a & 0x8F) | kColours[number] << 4);
  Attribute() = a;
}

// A call, not inlined: 16 bytes smaller.
__attribute__((noinline)) void Execute(uint8_t final) {
  ReadCursor();
  // ESC [ s saves the cursor; ESC [ u goes back to the saved one.
  if (final == 's') drawing.saved = drawing.video.dx;
  if (final == 'u') drawing.video.dx = drawing.saved;
  int16_t row = Row(), column = Column();
  uint8_t first = drawing.parameters[0];
  int16_t step = first ? first : 1;
  uint8_t index = static_cast<uint8_t>(final - 'A');
  // A up, B down, C right, D left.
  if (index < 4) {
    if (index == 0 || index == 3) step = static_cast<int16_t>(-step);
    if (index < 2) {
      row = static_cast<int16_t>(row + step);
    } else {
      column = static_cast<int16_t>(column + step);
    }
  }
  if (final == 'H' || final == 'f') {
    row = static_cast<int16_t>(first - 1);
    column = static_cast<int16_t>(drawing.parameters[1] - 1);
  }
  if (final == 'J' && first == 2) {
    Scroll(0);
    row = column = 0;
  }
  if (final == 'K') Write(' ', static_cast<uint16_t>(LastColumn() - column + 1));
  if (final == 'm') {
    for (uint8_t i = 0; i <= drawing.last; ++i) Rendition(drawing.parameters[i]);
  }
  HoldCursor(row, column);
  platform::PokeWord(kBios, kRecord, static_cast<uint16_t>((Attribute() ^ kCheck) << 8 | Attribute()));
}

}  // namespace

bool DrawsOwnOutput() {
  if (drawing.need == kUnknown) {
    drawing.need = kBytes;
    if ((platform::StandardOutputInformation() & 0x82) == 0x82 && platform::ConsoleDriverCheck() != 0xFF) {
      // The columns in AH, the active page in BH.
      platform::VideoRegisters mode = Call(0x0F00);
      LastColumn() = static_cast<uint8_t>((mode.ax >> 8) - 1);
      Bytes(drawing.video.bx)[1] = static_cast<uint8_t>(mode.bx >> 8);
      // Only EGA and later keep the row count; before them it was 25.
      LastRow() = platform::PeekByte(kBios, 0x84);
      if (LastRow() == 0) LastRow() = 24;
      ReadCursor();
      cursor_before = drawing.video.dx;
      drawing.video.dx = 0;
      SetCursor();
      uint16_t cell = ReadCell();
      // Standard output takes the bytes as they are from here on, unless the
      // console prints them. The probe writes through DOS itself, below
      // the console output that asks this question.
      platform::DisplayOutput('\x1b');
      ReadCursor();
      if (drawing.video.dx == 1) {
        drawing.need = kDraw;
        drawing.video.dx = 0;
        SetCursor();
        Attribute() = static_cast<uint8_t>(cell >> 8);
        Write(static_cast<uint8_t>(cell), 1);
      } else {
        platform::DisplayOutput('[');
        platform::DisplayOutput('C');
      }
      HoldCursor(cursor_before >> 8, cursor_before & 0xFF);
      uint16_t record = platform::PeekWord(kBios, kRecord);
      Attribute() = ((record >> 8) ^ kCheck) == (record & 0xFF) ? static_cast<uint8_t>(record) : 0x07;
    }
  }
  return drawing.need == kDraw;
}

void DrawOutput(char c) {
  uint8_t byte = static_cast<uint8_t>(c);
  if (drawing.state == kEscape) {
    // ESC and the byte after it: a sequence, or nothing.
    drawing.state = byte == '[' ? kSequence : kText;
    drawing.length = 0;
    drawing.last = 0;
    // Each parameter starts at 0 when its place comes; the cursor position
    // reads the second one even when it was not given.
    drawing.parameters[0] = drawing.parameters[1] = 0;
  } else if (drawing.state >= kSequence) {
    uint8_t& parameter = drawing.parameters[drawing.last];
    uint8_t digit = static_cast<uint8_t>(byte - '0');
    if (digit < 10) {
      uint16_t value = static_cast<uint16_t>(parameter * 10 + digit);
      parameter = static_cast<uint8_t>(value > 255 ? 255 : value);
    } else if (byte == ';') {
      drawing.parameters[++drawing.last] = 0;
    } else if (byte < 0x40) {
      drawing.state = kForeign;
    } else {
      if (drawing.state == kSequence) Execute(byte);
      drawing.state = kText;
    }
    if (++drawing.length == kSequenceLimit) drawing.state = kText;
  } else if (byte == 0x1B) {
    drawing.state = kEscape;
  } else if (byte == '\t') {
    do {
      Text(' ');
      ReadCursor();
    } while (Column() & 7);
  } else {
    Text(byte);
  }
}
