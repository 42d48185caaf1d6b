// Compiled with MAVO.COM's flags by the test code16_calls, which reads what
// platform/dos/code16/as makes of it: routines whose arguments all come in
// registers get 16-bit calls and returns; those that read arguments from
// the stack keep 32-bit ones, and so do their calls; one that is named
// other than by a call (a jump to it, its address taken) is refused.
// Memory operands through EBX, ESI, EDI and EBP take their 16-bit form.
#include <stdint.h>

struct Place {
  uint16_t segment;
  uint16_t offset;
  uint16_t length;
  uint16_t rest[8];
};

volatile int32_t sink;

__attribute__((noinline)) int32_t InRegisters(int32_t a, int32_t b, int32_t c) { return a * b + c; }

// A fourth argument comes on the stack.
__attribute__((noinline)) int32_t FourthOnStack(int32_t a, int32_t b, int32_t c, int32_t d) {
  return a * b + c * d;
}

// An aggregate passed by value comes on the stack.
__attribute__((noinline)) uint16_t AggregateOnStack(Place place) {
  return static_cast<uint16_t>(place.segment + place.offset * place.length);
}

// Variable arguments come on the stack.
__attribute__((noinline)) int32_t Variadic(int32_t count, ...) {
  __builtin_va_list list;
  __builtin_va_start(list, count);
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += __builtin_va_arg(list, int32_t);
  __builtin_va_end(list);
  return sum;
}

// Walks a text through a pointer that a call does not change, which the
// compiler keeps in EBX or EBP.
__attribute__((noipa)) void Take(char c) { sink = c; }

__attribute__((noinline)) void Walk(const char* text) {
  for (; *text != 0; ++text) Take(*text);
}

// The address behind a character, computed (lea) from a register that
// the call does not change: a number, which keeps its 32-bit form.
__attribute__((noinline)) const char* After(const char* text) {
  Take(*text);
  return text + 1;
}

void Calls() {
  sink = InRegisters(sink, 2, 3);
  sink = FourthOnStack(sink, 2, 3, 4);
  sink = AggregateOnStack(Place{1, static_cast<uint16_t>(sink), 3, {}});
  sink = Variadic(2, sink, 5);
  Walk(After("text"));
}

#ifdef MAVO_WIDE_ADDRESS_TAKEN
int32_t (*volatile kept)(int32_t, int32_t, int32_t, int32_t) = FourthOnStack;
#endif
