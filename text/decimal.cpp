#include "text/decimal.h"

#include "platform/platform.h"

MAVO_STATE uint16_t StatusWord;

namespace {

// The powers of ten that FormatDecimal counts off, largest first.
const uint32_t kPowers[] = {1000000000, 100000000, 10000000, 1000000, 100000,
                            10000,      1000,      100,      10,      1};

// All arithmetic is done on the unsigned 32 bits, where wrapping is defined.
uint32_t Read(const char* text) { return static_cast<uint32_t>(ParseDecimal(text)); }

void Write(uint32_t value, char* destination) {
  FormatDecimal(static_cast<int32_t>(value), destination);
}

uint32_t Magnitude(int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  return value < 0 ? 0u - bits : bits;
}

// Quotient or remainder of one signed division. The magnitudes are divided
// by shift-and-subtract, so the 16-bit build needs no division helper.
void Divide(char* destination, const char* source, bool keep_remainder) {
  int32_t dividend = ParseDecimal(destination);
  int32_t divisor = ParseDecimal(source);
  uint32_t remainder = Magnitude(dividend);
  uint32_t shifted = Magnitude(divisor);
  uint32_t quotient = 0xFFFFFFFFu;
  if (shifted == 0) {
    remainder = 0;
  } else {
    quotient = 0;
    int steps = 1;
    while ((shifted & 0x80000000u) == 0) {
      shifted <<= 1;
      ++steps;
    }
    while (steps-- > 0) {
      quotient <<= 1;
      if (shifted <= remainder) {
        remainder -= shifted;
        quotient |= 1;
      }
      shifted >>= 1;
    }
  }
  if ((dividend < 0) != (divisor < 0)) quotient = 0u - quotient;
  if (dividend < 0) remainder = 0u - remainder;
  Write(keep_remainder ? remainder : quotient, destination);
}

// The sign of the wrapped difference decides, as a subtract-and-test would.
int32_t Difference(const char* destination, const char* source) {
  return static_cast<int32_t>(Read(destination) - Read(source));
}

}  // namespace

int32_t ParseDecimal(const char* text) {
  bool negative = *text == '-';
  if (negative || *text == '+') ++text;
  uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + static_cast<uint32_t>(*text++ - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

char* FormatDecimal(int32_t value, char* destination) {
  if (value < 0) *destination++ = '-';
  uint32_t rest = Magnitude(value);
  bool started = false;
  for (uint32_t power : kPowers) {
    char digit = '0';
    while (rest >= power) {
      rest -= power;
      ++digit;
    }
    started = started || digit != '0' || power == 1;
    if (started) *destination++ = digit;
  }
  *destination = 0;
  return destination;
}

void AddDecimal(char* destination, const char* source) {
  Write(Read(destination) + Read(source), destination);
}

void SubtractDecimal(char* destination, const char* source) {
  Write(Read(destination) - Read(source), destination);
}

void MultiplyDecimal(char* destination, const char* source) {
  Write(Read(destination) * Read(source), destination);
}

void DivideDecimal(char* destination, const char* source) { Divide(destination, source, false); }

void RemainderDecimal(char* destination, const char* source) { Divide(destination, source, true); }

void IsGreaterDecimal(const char* destination, const char* source) {
  StatusWord = Difference(destination, source) > 0;
}

void IsLessDecimal(const char* destination, const char* source) {
  StatusWord = Difference(destination, source) < 0;
}

void AbsoluteDecimal(char* text) { Write(Magnitude(ParseDecimal(text)), text); }

void FormatStatusWord(char* destination) { FormatDecimal(StatusWord, destination); }
