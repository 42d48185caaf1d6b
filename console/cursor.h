// Cursor placement through the console's ANSI driver.
#ifndef MAVO_CONSOLE_CURSOR_H
#define MAVO_CONSOLE_CURSOR_H

#include <stdint.h>

// Writes ESC [ row ; column H. Both texts are read as decimal numbers and
// written back without leading zeros; the numbers are not held to the screen's
// size, what the console makes of them is its own business. Neither text is
// changed.
void MoveCursor(const char* row, const char* column);
// The same for two numbers.
void MoveCursorTo(int32_t row, int32_t column);

#endif  // MAVO_CONSOLE_CURSOR_H
