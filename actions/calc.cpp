#include "actions/actions.h"
#include "actions/status_words.h"
#include "env/variable.h"
#include "front/arguments.h"
#include "front/exit.h"
#include "text/decimal.h"
#include "text/text.h"

namespace {

// The operators are one character each, matched exactly, letter case
// counts; any other operator text adds. Each character's place is its
// operation: add, subtract, multiply, divide, remainder, absolute value.
const char kOperators[] = "+-*/ma";
static_assert(kAddDecimal == 0 && kSubtractDecimal == 1 && kMultiplyDecimal == 2 && kDivideDecimal == 3 &&
                  kRemainderDecimal == 4 && kAbsoluteDecimal == 5,
              "the operations in the order of the operator characters");

[[noreturn]] void Complain() { ShowMessage(kComplaintMessage); }

// An operand must lie within plus or minus one thousand million, both
// allowed: its digits must fit 32 bits (a larger text would be read
// wrapped), and the sign of the value's wrapped difference from each limit
// must not put it past that limit. The value is read as ParseDecimal reads
// it. Every fault ends the program with the same complaint, so the order of
// the tests does not show.
void CheckOperand(const char* text) {
  bool negative = *text == '-';
  if (negative || *text == '+') ++text;
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    uint32_t digit = static_cast<uint32_t>(*text - '0');
    if (__builtin_mul_overflow(value, 10u, &value) || __builtin_add_overflow(value, digit, &value)) Complain();
  }
  if (negative) value = 0u - value;
  if (static_cast<int32_t>(value - 1000000000u) > 0 || static_cast<int32_t>(value + 1000000000u) < 0) Complain();
}

}  // namespace

// calc {value} {operator} {value}: one operation on two integers within
// plus or minus one thousand million, the result in RESULT.
void CalcAction() {
  Shift();
  TextBuffer result;
  CopyText(result, Argument(0));
  const char* right = Argument(2);
  CheckOperand(result);
  CheckOperand(right);
  const char* text = Argument(1);
  uint8_t operation = kAddDecimal;
  if (text[0] != 0 && text[1] == 0) {
    for (uint8_t i = 0; kOperators[i] != 0; ++i)
      if (text[0] == kOperators[i]) operation = i;
  }
  CalculateDecimal(result, right, operation);
  SetVariable(MAVO_RESULT_VARIABLE, result);
  ExitProgram();
}
