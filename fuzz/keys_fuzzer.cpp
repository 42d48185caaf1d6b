// The keyboard, the clock and the child program: arbitrary typed lines, keys
// that arrive late, seconds that jump, key strings for the feeder, and a
// child that asks the keyboard service and DOS line input for keys in any
// order, for GETSTRING, HOLD and SENDKEY.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/harness.h"

namespace {

// The child's requests, decided before the run from the fuzzer's bytes.
std::vector<uint8_t> requests;

void Child(const sim::Execution&) {
  for (uint8_t request : requests) {
    uint8_t function = static_cast<uint8_t>(request & 0x1F);
    if (function == 0x1F) {
      // DOS line input, as a program that reads a line would.
      uint8_t buffer[2 + 128] = {static_cast<uint8_t>(request >> 5 | 1)};
      platform::BufferedKeyboardInput(buffer);
    } else if (function == 0x00 || function == 0x10) {
      // A read waits for a key, so a careful child asks first.
      bool none = true;
      sim::KeyboardService(static_cast<uint8_t>(function + 1), &none);
      if (!none) sim::KeyboardService(function);
    } else {
      bool none = true;
      sim::KeyboardService(function, &none);
    }
  }
}

std::string Duration(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return std::to_string(input.ConsumeIntegralInRange(0, 4));
    case 1:  // the low 16 bits are what counts
      return std::to_string(65536LL * input.ConsumeIntegralInRange(-3, 3) + input.ConsumeIntegralInRange(0, 3));
    case 2:  // a word reads as 0
      return "x" + input.ConsumeRandomLengthString(3);
    default:  // an empty duration, which must not let the message take its place
      return "\"\"";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::string tail;
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      tail = " sendkey \"" + input.ConsumeRandomLengthString(60) + "\" " +
             (input.ConsumeBool() ? "PROG" : "NOSUCH") + " " + input.ConsumeRandomLengthString(30);
      break;
    case 1:
      tail = " hold " + Duration(input) + " " + input.ConsumeRandomLengthString(40);
      break;
    case 2:
      tail = " getstring " + input.ConsumeRandomLengthString(40);
      break;
    default:
      tail = " sendkey " + input.ConsumeRandomLengthString(100);
      break;
  }
  tail = tail.substr(0, 126);

  sim::Config config = sim::WithTail(tail);
  config.call_limit = 400000;
  sim::Reset(config);
  sim::programs().Add("C:\\PROG.COM", Child);
  sim::programs().Add("C:\\COMMAND.COM", Child);
  requests = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 600));
  sim::SetClockStep(input.ConsumeIntegralInRange<uint32_t>(20, 6000));
  sim::ScriptSeconds(input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 20)));
  std::string typed = input.ConsumeRandomLengthString(140);
  if (input.ConsumeBool()) {
    sim::TypeKeys(typed);
  } else {
    for (size_t i = 0; i < typed.size(); ++i) sim::KeyArrivesAfter(i * 37 + 5, static_cast<uint8_t>(typed[i]));
  }
  if (input.ConsumeBool()) sim::TypeKeys("\r");
  fuzz::Before before = fuzz::Capture(tail);
  fuzz::Check(sim::Run(), before);
  sim::Release();
  std::vector<uint8_t>().swap(requests);
  return 0;
}
