// Numbers as decimal text: read as signed 32-bit integers (wrapping modulo
// 2^32), computed in 32 bits and written back as text. In every two-operand
// operation the left text is the destination of the result.
#ifndef MAVO_TEXT_DECIMAL_H
#define MAVO_TEXT_DECIMAL_H

#include <stdint.h>

// One program-wide word: the comparisons store 1 or 0 here, the status values
// store date and time components and the expanded-memory status.
extern uint16_t StatusWord;

// Reads an optional sign and the digits behind it, wrapping modulo 2^32.
// A text whose written magnitude (its digits, the sign aside) is more than
// kDecimalLimit, or does not fit 32 bits, also sets DecimalPastLimit, which
// stays set for the rest of the run: CALC refuses such operands.
enum : uint32_t { kDecimalLimit = 1000000000 };
extern bool DecimalPastLimit;
// Where the last reading stopped: the first byte that is not a digit.
extern const char* DecimalEnd;
int32_t ParseDecimal(const char* text);
// Writes the value (1 to 11 characters and a NUL); returns the NUL's position.
char* FormatDecimal(int32_t value, char* destination);

// The operations of CalculateDecimal, which puts the result into the
// destination. Quotient and remainder truncate toward zero; a zero divisor
// gives the quotient -1 (1 for a negative dividend) and the remainder 0. The
// absolute value takes the destination alone.
enum DecimalOperation : uint8_t {
  kAddDecimal,
  kSubtractDecimal,
  kMultiplyDecimal,
  kDivideDecimal,
  kRemainderDecimal,
  kAbsoluteDecimal,
};
void CalculateDecimal(char* destination, const char* source, uint8_t operation);

inline void AddDecimal(char* destination, const char* source) { CalculateDecimal(destination, source, kAddDecimal); }
inline void SubtractDecimal(char* destination, const char* source) {
  CalculateDecimal(destination, source, kSubtractDecimal);
}
inline void MultiplyDecimal(char* destination, const char* source) {
  CalculateDecimal(destination, source, kMultiplyDecimal);
}
inline void DivideDecimal(char* destination, const char* source) {
  CalculateDecimal(destination, source, kDivideDecimal);
}
inline void RemainderDecimal(char* destination, const char* source) {
  CalculateDecimal(destination, source, kRemainderDecimal);
}
inline void AbsoluteDecimal(char* text) { CalculateDecimal(text, text, kAbsoluteDecimal); }

// The wrapped 32-bit difference of the values; its sign compares them as a
// subtract-and-test would.
int32_t DifferenceDecimal(const char* destination, const char* source);
// The comparisons store 1 or 0 in the status word.
inline void IsGreaterDecimal(const char* destination, const char* source) {
  StatusWord = DifferenceDecimal(destination, source) > 0;
}
inline void IsLessDecimal(const char* destination, const char* source) {
  StatusWord = DifferenceDecimal(destination, source) < 0;
}
void FormatStatusWord(char* destination);

#endif  // MAVO_TEXT_DECIMAL_H
