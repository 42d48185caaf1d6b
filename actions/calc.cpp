#include "actions/actions.h"
#include "console/message.h"
#include "env/variable.h"
#include "front/arguments.h"
#include "front/exit.h"
#include "text/decimal.h"
#include "text/text.h"

namespace {

void Absolute(char* destination, const char*) { AbsoluteDecimal(destination); }

struct Operator {
  char text[2];
  void (*operation)(char* destination, const char* source);
};

// Matched exactly, letter case counts; any other operator text adds.
const Operator kOperators[] = {
    {"+", AddDecimal},    {"-", SubtractDecimal},  {"*", MultiplyDecimal},
    {"/", DivideDecimal}, {"m", RemainderDecimal}, {"a", Absolute},
};

struct RangeTest {
  void (*compare)(const char* destination, const char* source);
  const char* limit;
};

// Both operands must lie within these limits, both allowed.
const RangeTest kRangeTests[] = {
    {IsGreaterDecimal, "1000000000"},
    {IsLessDecimal, "-1000000000"},
};

const char kComplaint[] =
    "\n\rI am sorry! You are too sophisticated for me!"
    "\n\rI can only handle integers within the range of \xF1 1,000,000,000!"
    "\n\r\n\rYou had better try another program!\n\r";

// Whether the digits of a number text (after its sign) are worth more than
// 32 bits hold; such a text would otherwise be read wrapped.
bool DigitsOverflow(const char* text) {
  if (*text == '-' || *text == '+') ++text;
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    uint32_t digit = static_cast<uint32_t>(*text - '0');
    if (__builtin_mul_overflow(value, 10u, &value) || __builtin_add_overflow(value, digit, &value)) return true;
  }
  return false;
}

[[noreturn]] void Complain() {
  PrintMessage(kComplaint);
  ExitProgram();
}

}  // namespace

// calc {value} {operator} {value}: one operation on two integers within
// plus or minus one thousand million, the result in RESULT.
void CalcAction() {
  Shift();
  TextBuffer result;
  CopyText(result, Argument(0));
  const char* right = Argument(2);
  if (DigitsOverflow(result) || DigitsOverflow(right)) Complain();
  for (const RangeTest& test : kRangeTests) {
    test.compare(result, test.limit);
    if (StatusWord) Complain();
    test.compare(right, test.limit);
    if (StatusWord) Complain();
  }
  void (*operation)(char*, const char*) = AddDecimal;
  for (const Operator& entry : kOperators) {
    if (TextEqual(Argument(1), entry.text)) operation = entry.operation;
  }
  operation(result, right);
  SetVariable("RESULT", result);
  ExitProgram();
}
