#include "actions/actions.h"
#include "messages/words.h"
#include "env/variable.h"
#include "arguments/arguments.h"
#include "exit/exit.h"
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
// allowed, as its text writes it: the digits after the sign, read as
// ParseDecimal reads them, must fit 32 bits (a larger text would be read
// wrapped) and give at most one thousand million. The test looks at the
// written magnitude, not at the value ParseDecimal makes of it, which wraps
// a text of 2,147,483,648 or more into a negative number. Every fault ends
// the program with the same complaint, so the order of the tests does not
// show.
void CheckOperand(const char* text) {
  if (*text == '-' || *text == '+') ++text;
  uint32_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    uint32_t digit = static_cast<uint32_t>(*text - '0');
    if (__builtin_mul_overflow(magnitude, 10u, &magnitude) || __builtin_add_overflow(magnitude, digit, &magnitude))
      Complain();
  }
  if (magnitude > 1000000000u) Complain();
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
  SetVariable(kResultVariable, result);
  ExitProgram();
}
