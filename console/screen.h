// The console where nothing interprets escape sequences: MAVO draws its own
// output through the BIOS video services, sequences included, so that the
// screen looks as it would with a console driver.
#ifndef MAVO_CONSOLE_SCREEN_H
#define MAVO_CONSOLE_SCREEN_H

// Whether MAVO draws its console output itself. Found out at the first call
// of a run and kept: only when standard output is the console device, no
// driver answers the installation check and the console prints a harmless
// sequence instead of obeying it.
bool DrawsOwnOutput();

// Draws one byte of output at the cursor of the active page: a character
// in the current attribute, a control character as a console moves for it,
// or a byte of an escape sequence.
void DrawOutput(char c);

#endif  // MAVO_CONSOLE_SCREEN_H
