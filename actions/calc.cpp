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

}  // namespace

// calc {value} {operator} {value}: one operation on two integers within
// plus or minus one thousand million, the result in RESULT.
void CalcAction() {
  Shift();
  TextBuffer result;
  CopyText(result, Argument(0));
  const char* right = Argument(2);
  const char* text = Argument(1);
  // An empty text stops at the operators' NUL, before its second byte is
  // read.
  const char* found = kOperators;
  while (*found != 0 && *found != text[0]) ++found;
  uint8_t operation = kAddDecimal;
  if (*found != 0 && text[1] == 0) operation = static_cast<uint8_t>(found - kOperators);
  // An operand must lie within plus or minus one thousand million, both
  // allowed, as its text writes it: the digits after the sign must fit 32
  // bits (a larger text would be read wrapped) and give at most one
  // thousand million. ParseDecimal notes a text past that limit while the
  // operation reads both operands (the absolute value's right one too);
  // the result is only stored when neither was. The test looks at the
  // written magnitude, not at the value ParseDecimal makes of it, which
  // wraps a text of 2,147,483,648 or more into a negative number.
  CalculateDecimal(result, right, operation);
  if (DecimalPastLimit) Complain();
  SetVariable(kResultVariable, result);
  ExitProgram();
}
