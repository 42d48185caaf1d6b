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
    } else if (function == 0x01 || function == 0x11) {
      // A child that polls, as one waiting for a key does: 1 to 128 checks
      // in a row, enough to sit out a pause.
      for (int i = 0; i < 1 << (request >> 5); ++i) {
        bool none = true;
        sim::KeyboardService(function, &none);
      }
    } else {
      bool none = true;
      sim::KeyboardService(function, &none);
    }
  }
}

// How the program may be named: found by the search or not, with an
// extension that makes it a program or one that makes it something else.
const char* const kProgramNames[] = {"PROG",     "NOSUCH",   "PROG.BAT",     "PROG.TXT", "prog.com",
                                     "PROG.EXE", "PROG.", "C:\\DOS\\PROG", "\\PROG",  "DOS\\PROG.BAT"};

// A key string for the feeder: any text, or one made of its tokens:
// characters, "\\" for a backslash, "\300" for a pause, a backslash with a
// number (past 65535 too), and now and then a backslash at the very end.
std::string KeyString(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return input.ConsumeRandomLengthString(60);
  std::string keys;
  int count = input.ConsumeIntegralInRange(1, 12);
  for (int i = 0; i < count; ++i) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0:
        keys += static_cast<char>(input.ConsumeIntegralInRange(32, 126));
        break;
      case 1:
        keys += "\\\\";
        break;
      case 2:
        keys += "\\300";
        break;
      default:
        keys += "\\" + std::to_string(input.ConsumeIntegralInRange(0, 99999));
        break;
    }
  }
  if (input.ConsumeBool()) keys += "\\";
  return keys;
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
      tail = " sendkey \"" + KeyString(input) + "\" " + input.PickValueInArray(kProgramNames) + " " +
             input.ConsumeRandomLengthString(30);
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

  sim::Config config = fuzz::ConfigFor(tail);
  // The search path and the interpreter's path as set up, or a search path
  // of directories that each hold PROG, more candidates than the program has
  // room for, and an interpreter's path of any length.
  int path_directories = input.ConsumeIntegralInRange(0, 16);
  if (path_directories > 0) {
    std::string path = "PATH=C:\\DOS";
    for (int i = 0; i < path_directories; ++i) path += ";C:\\P" + std::to_string(i);
    std::string comspec = input.ConsumeBool() ? std::string(input.ConsumeIntegralInRange(1, 70), 'X') : "COMMAND";
    config.master_entries = {"COMSPEC=C:\\" + comspec + ".COM", path};
  }
  sim::Reset(config);
  sim::programs().Add("C:\\COMMAND.COM", Child);
  for (int i = 0; i < path_directories; ++i) {
    sim::programs().Add("C:\\P" + std::to_string(i) + "\\PROG.COM", Child);
    sim::programs().Add("C:\\P" + std::to_string(i) + "\\PROG.EXE", Child);
  }
  requests = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 600));
  // Up to a minute less a hundredth per reading: a clock that moves by a
  // whole minute each time would never change its seconds, which no clock
  // does, and HOLD would wait for ever.
  sim::SetClockStep(input.ConsumeIntegralInRange<uint32_t>(20, 5999));
  sim::ScriptSeconds(input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 20)));
  std::string typed = input.ConsumeRandomLengthString(140);
  if (input.ConsumeBool()) {
    sim::TypeKeys(typed);
  } else {
    for (size_t i = 0; i < typed.size(); ++i) sim::KeyArrivesAfter(i * 37 + 5, static_cast<uint8_t>(typed[i]));
  }
  if (input.ConsumeBool()) sim::TypeKeys("\r");
  // PROG in the current directory and on the path, as .COM and .EXE, each
  // there or not, sound or damaged so that DOS refuses to load it and the
  // next candidate has its turn. C:\PROG.COM is always there.
  const char* const kPlaces[] = {"C:\\PROG.COM", "C:\\PROG.EXE", "C:\\DOS\\PROG.COM", "C:\\DOS\\PROG.EXE"};
  uint8_t places = input.ConsumeIntegral<uint8_t>();
  for (int i = 0; i < 4; ++i) {
    int state = i == 0 ? (places & 1) + 1 : (places >> (2 * i - 1)) & 3;  // 1 sound, 2 damaged
    if (state == 1) sim::programs().Add(kPlaces[i], Child);
    if (state == 2) sim::programs().AddDamaged(kPlaces[i]);
  }
  // Files named like PROG that are no programs: running one would run its
  // bytes as machine code, so none may ever reach execution.
  const char* const kOthers[] = {"C:\\PROG.BAT", "C:\\PROG.TXT", "C:\\PROG", "C:\\DOS\\PROG.BAT", "C:\\DOS\\PROG"};
  uint8_t others = input.ConsumeIntegral<uint8_t>();
  for (int i = 0; i < 5; ++i)
    if (others & (1 << i)) sim::files().TryAddFile(kOthers[i], 100);
  fuzz::Before before = fuzz::Capture(config.tail);
  fuzz::Check(sim::Run(), before);
  sim::Release();
  std::vector<uint8_t>().swap(requests);
  return 0;
}
