// Numbers as decimal text: read as signed 32-bit integers (wrapping modulo
// 2^32), computed in 32 bits and written back as text. In every two-operand
// operation the left text is the destination of the result.
#ifndef MAVO_TEXT_DECIMAL_H
#define MAVO_TEXT_DECIMAL_H

#include <stdint.h>

// One program-wide word: the comparisons store 1 or 0 here, the status values
// store date and time components and the expanded-memory status.
extern uint16_t StatusWord;

int32_t ParseDecimal(const char* text);
// Writes the value (1 to 11 characters and a NUL); returns the NUL's position.
char* FormatDecimal(int32_t value, char* destination);

void AddDecimal(char* destination, const char* source);
void SubtractDecimal(char* destination, const char* source);
void MultiplyDecimal(char* destination, const char* source);
void DivideDecimal(char* destination, const char* source);
void RemainderDecimal(char* destination, const char* source);
void IsGreaterDecimal(const char* destination, const char* source);
void IsLessDecimal(const char* destination, const char* source);
void AbsoluteDecimal(char* text);
void FormatStatusWord(char* destination);

#endif  // MAVO_TEXT_DECIMAL_H
