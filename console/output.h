// Console output: every byte the program writes goes through ConsoleOutput,
// most of them through PrintMessage. Where a console driver interprets
// escape sequences, or where standard output is no console, each byte is one
// DOS display-output call; on a console that would print the sequences as
// characters, the program draws the bytes itself (console/screen.h).
#ifndef MAVO_CONSOLE_OUTPUT_H
#define MAVO_CONSOLE_OUTPUT_H

// The line end the program writes: LF first, then CR.
extern const char kLineEnd[];

// Writes one byte to the console, the one way that every byte goes.
void ConsoleOutput(char c);

// Writes the text with the escape notation expanded: a backslash and '#' give
// ESC; two backslashes and a run of digits give the byte of that number
// modulo 256; any other backslash is written as it stands.
void PrintMessage(const char* text);

// Prints the arguments from the slot on, up to the first empty one, each
// followed by the separator. The argument table stays as it is.
void PrintArguments(int slot, const char* separator);

#endif  // MAVO_CONSOLE_OUTPUT_H
