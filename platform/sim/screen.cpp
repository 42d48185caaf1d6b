// The simulated screen: the BIOS data area's video fields, video memory at
// B800:0000 and the BIOS video services the program calls, each request
// checked against the screen's cells. Reset makes the active page blank in
// grey on black; the other pages hold zeros.
#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/sim/sim.h"

namespace sim {

namespace {

const uint16_t kBios = 0x40;

void Fault(const char* format, unsigned a = 0, unsigned b = 0, unsigned c = 0) {
  char text[128];
  snprintf(text, sizeof text, format, a, b, c);
  machine().video_faults.push_back(text);
}

uint8_t ActivePage() { return machine().Byte(kBios, 0x62); }

uint8_t& CellByte(uint8_t page, int row, int column, int part) {
  uint32_t linear = kVideoMemory + page * 0x1000u + static_cast<uint32_t>((row * kScreenColumns + column) * 2 + part);
  return *machine().Span(linear, 1);
}

// All cells of a page as host bytes, character and attribute by turns, marked
// written: for the loops that go over many cells.
uint8_t* PageBytes(uint8_t page) {
  return machine().Span(kVideoMemory + page * 0x1000u, static_cast<uint32_t>(kScreenRows * kScreenColumns * 2));
}

uint16_t CursorOf(uint8_t page) { return machine().Word(kBios, static_cast<uint16_t>(0x50 + 2 * page)); }

void SetCursorOf(uint8_t page, uint16_t position) { machine().SetWord(kBios, static_cast<uint16_t>(0x50 + 2 * page), position); }

// Scrolls the window of the active page up by the lines (0: clears it), the
// new lines blank in the attribute.
void ScrollUp(int top, int left, int bottom, int right, int lines, uint8_t attribute) {
  uint8_t* cells = PageBytes(ActivePage());
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      int from = row + lines;
      uint8_t* cell = cells + (row * kScreenColumns + column) * 2;
      if (from > bottom) {
        cell[0] = ' ';
        cell[1] = attribute;
      } else {
        const uint8_t* source = cells + (from * kScreenColumns + column) * 2;
        cell[0] = source[0];
        cell[1] = source[1];
      }
    }
  }
}

// The page a request names must be the active one: the program draws there.
bool CheckPage(uint8_t page, uint8_t function) {
  if (page == ActivePage()) return true;
  Fault("function %02Xh on page %u, not the active page", function, page);
  return false;
}

}  // namespace

void ResetScreen() {
  Machine& m = machine();
  m.At(kBios, 0x49) = 3;  // 80 x 25 colour text
  m.SetWord(kBios, 0x4A, kScreenColumns);
  m.At(kBios, 0x84) = kScreenRows - 1;
  m.At(kBios, 0x62) = m.config.video_page;
  FillScreen(' ', 0x07);
}

uint16_t Cell(int row, int column) {
  uint8_t page = ActivePage();
  return static_cast<uint16_t>(CellByte(page, row, column, 0) | CellByte(page, row, column, 1) << 8);
}

std::string ScreenRow(int row) {
  std::string text;
  for (int column = 0; column < kScreenColumns; ++column) text.push_back(static_cast<char>(Cell(row, column)));
  return text;
}

uint16_t CursorPosition() { return CursorOf(ActivePage()); }

void SetCursorPosition(int row, int column) { SetCursorOf(ActivePage(), static_cast<uint16_t>(row << 8 | column)); }

void FillScreen(char character, uint8_t attribute) {
  uint8_t* cells = PageBytes(ActivePage());
  const size_t row_bytes = kScreenColumns * 2;
  for (int column = 0; column < kScreenColumns; ++column) {
    cells[2 * column] = static_cast<uint8_t>(character);
    cells[2 * column + 1] = attribute;
  }
  for (int row = 1; row < kScreenRows; ++row) memcpy(cells + row * row_bytes, cells, row_bytes);
}

void Teletype(uint8_t character) {
  uint8_t page = ActivePage();
  uint16_t cursor = CursorOf(page);
  int row = cursor >> 8, column = cursor & 0xFF;
  if (row >= kScreenRows || column >= kScreenColumns) {
    Fault("teletype output with the cursor outside the screen at row %u, column %u", row, column);
    return;
  }
  switch (character) {
    case 0x07: ++machine().bells; break;
    case 0x08: if (column > 0) --column; break;
    case 0x0D: column = 0; break;
    case 0x0A: ++row; break;
    default:
      CellByte(page, row, column, 0) = character;
      if (++column == kScreenColumns) {
        column = 0;
        ++row;
      }
  }
  if (row == kScreenRows) {
    ScrollUp(0, 0, kScreenRows - 1, kScreenColumns - 1, 1, 0x07);
    --row;
  }
  SetCursorOf(page, static_cast<uint16_t>(row << 8 | column));
}

}  // namespace sim

namespace platform {

// Handles 0 and 1, standard input and output: each a file on drive C:, or
// the console device for input and output. No other handle is open.
uint16_t HandleInformation(uint16_t handle) {
  sim::CountCall();
  const sim::Config& config = sim::machine().config;
  if (handle > 1) return 0;
  bool file = handle == 0 ? config.input_from_file : config.console == sim::Console::kFile;
  return file ? 0x0002 : 0x80D3;
}

uint8_t ConsoleDriverCheck() {
  sim::CountCall();
  return sim::machine().config.console == sim::Console::kDriver ? 0xFF : 0x00;
}

namespace {
void Serve(VideoRegisters& r);
}  // namespace

// The BIOS answers, then every register the function does not return is
// scrambled: 03h returns CX and DX, 08h AX, 0Fh AX and BH; the others
// nothing.
void VideoService(VideoRegisters& r) {
  uint8_t function = static_cast<uint8_t>(r.ax >> 8);
  Serve(r);
  uint16_t* registers[] = {&r.ax, &r.bx, &r.cx, &r.dx};
  uint8_t kept = function == 0x03 ? 0xC : function == 0x08 ? 0x1 : function == 0x0F ? 0x3 : 0;
  for (int i = 0; i < 4; ++i)
    if (!(kept & (1 << i))) *registers[i] = sim::Scrambled();
  if (function == 0x0F) r.bx = static_cast<uint16_t>((r.bx & 0xFF00) | (sim::Scrambled() & 0xFF));
}

namespace {
void Serve(VideoRegisters& r) {
  sim::CountCall();
  using sim::kScreenColumns;
  using sim::kScreenRows;
  uint8_t function = static_cast<uint8_t>(r.ax >> 8), al = static_cast<uint8_t>(r.ax);
  uint8_t page = static_cast<uint8_t>(r.bx >> 8);
  uint16_t cursor = sim::CursorOf(page);
  int row = cursor >> 8, column = cursor & 0xFF;
  switch (function) {
    case 0x02:
      if (!sim::CheckPage(page, function)) return;
      if ((r.dx >> 8) >= kScreenRows || (r.dx & 0xFF) >= kScreenColumns) {
        sim::Fault("cursor set outside the screen: row %u, column %u", r.dx >> 8, r.dx & 0xFF);
        return;
      }
      sim::SetCursorOf(page, r.dx);
      return;
    case 0x06: {
      int top = r.cx >> 8, left = r.cx & 0xFF, bottom = r.dx >> 8, right = r.dx & 0xFF;
      if (top > bottom || left > right || bottom >= kScreenRows || right >= kScreenColumns) {
        sim::Fault("scroll window outside the screen: lower right row %u, column %u", bottom, right);
        return;
      }
      sim::ScrollUp(top, left, bottom, right, al, static_cast<uint8_t>(r.bx >> 8));
      return;
    }
    case 0x08:
      if (!sim::CheckPage(page, function)) return;
      if (row >= kScreenRows || column >= kScreenColumns) {
        sim::Fault("cell read outside the screen");
        return;
      }
      r.ax = static_cast<uint16_t>(sim::CellByte(page, row, column, 0) | sim::CellByte(page, row, column, 1) << 8);
      return;
    case 0x03:
      if (!sim::CheckPage(page, function)) return;
      r.cx = 0x0607;  // the cursor's shape
      r.dx = cursor;
      return;
    case 0x0F:
      r.ax = static_cast<uint16_t>(kScreenColumns << 8 | sim::machine().Byte(0x40, 0x49));
      r.bx = static_cast<uint16_t>(sim::ActivePage() << 8 | (r.bx & 0xFF));
      return;
    case 0x09: {
      if (!sim::CheckPage(page, function)) return;
      int first = row * kScreenColumns + column;
      if (row >= kScreenRows || column >= kScreenColumns || r.cx == 0 || first + r.cx > kScreenRows * kScreenColumns) {
        sim::Fault("%u cells written from row %u, column %u: outside the screen", r.cx, row, column);
        return;
      }
      uint8_t* cells = sim::PageBytes(page);
      for (int i = first; i < first + r.cx; ++i) {
        cells[2 * i] = al;
        cells[2 * i + 1] = static_cast<uint8_t>(r.bx);
      }
      return;
    }
    case 0x0E:
      if (!sim::CheckPage(page, function)) return;
      sim::Teletype(al);
      return;
    default:
      sim::Fault("video function %02Xh, which the program does not use", function);
      return;
  }
}
}  // namespace

}  // namespace platform
