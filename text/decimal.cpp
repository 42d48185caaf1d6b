#include "text/decimal.h"

#include "platform/platform.h"

MAVO_STATE uint16_t StatusWord;
MAVO_STATE bool DecimalPastLimit;
MAVO_STATE const char* DecimalEnd;

namespace {

uint32_t Magnitude(int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  return value < 0 ? 0u - bits : bits;
}

// One operation on the two texts' values (the absolute value takes the
// first alone). All arithmetic is done on the
// unsigned 32 bits, where wrapping is defined. Quotient and remainder of the
// signed division are taken on the magnitudes (the 386's own 32-bit
// division); a zero divisor gives the quotient FFFFFFFFh (then negated with
// the sign rule) and the remainder 0.
uint32_t Combine(const char* destination, const char* source, uint8_t operation) {
  int32_t left = ParseDecimal(destination);
  int32_t right = ParseDecimal(source);
  uint32_t a = static_cast<uint32_t>(left), b = static_cast<uint32_t>(right);
  if (operation == kAddDecimal) return a + b;
  if (operation == kSubtractDecimal) return a - b;
  if (operation == kMultiplyDecimal) return a * b;
  if (operation == kAbsoluteDecimal) return Magnitude(left);
  uint32_t remainder = 0;
  uint32_t quotient = 0xFFFFFFFFu;
  if (right != 0) {
    quotient = Magnitude(left) / Magnitude(right);
    remainder = Magnitude(left) % Magnitude(right);
  }
  if ((left < 0) != (right < 0)) quotient = 0u - quotient;
  if (left < 0) remainder = 0u - remainder;
  return operation == kRemainderDecimal ? remainder : quotient;
}

void Write(uint32_t value, char* destination) {
  FormatDecimal(static_cast<int32_t>(value), destination);
}


}  // namespace

int32_t ParseDecimal(const char* text) {
  bool negative = *text == '-';
  if (negative || *text == '+') ++text;
  // The value wraps modulo 2^32. While it is at most a tenth of the limit,
  // a digit more cannot wrap it, and the value is the written magnitude;
  // above a tenth, the next digit takes the magnitude past the limit.
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (value > kDecimalLimit / 10) DecimalPastLimit = true;
    value = value * 10 + static_cast<uint32_t>(*text - '0');
    if (value > kDecimalLimit) DecimalPastLimit = true;
  }
  DecimalEnd = text;
  return static_cast<int32_t>(negative ? 0u - value : value);
}

namespace {

// The digits of the value from the destination on, the most significant
// first, and a NUL; returns the NUL's position. Each call writes one digit
// behind those of the value's tenth: ten calls at most.
char* WriteDigits(uint32_t value, char* destination) {
  char digit = static_cast<char>('0' + value % 10);
  if (value >= 10) destination = WriteDigits(value / 10, destination);
  destination[0] = digit;
  destination[1] = 0;
  return destination + 1;
}

}  // namespace

char* FormatDecimal(int32_t value, char* destination) {
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    *destination++ = '-';
    magnitude = 0u - magnitude;
  }
  return WriteDigits(magnitude, destination);
}

void CalculateDecimal(char* destination, const char* source, uint8_t operation) {
  Write(Combine(destination, source, operation), destination);
}

int32_t DifferenceDecimal(const char* destination, const char* source) {
  return static_cast<int32_t>(Combine(destination, source, kSubtractDecimal));
}

void FormatStatusWord(char* destination) { FormatDecimal(StatusWord, destination); }
