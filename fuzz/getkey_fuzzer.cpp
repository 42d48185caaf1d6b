// GETKEY over any list, time limit, default and prompt: keys typed ahead or
// arriving late (characters, keys without one, Ctrl-C), a clock that steps
// and jumps, and a redirected standard input of any bytes. Besides the
// harness's checks: the exit code is a place the list has (0 only after a
// time-out or a Ctrl-C), the variable holds one printable character or a
// key code in the notation, and the output is the prompt and bells.
#include <fuzzer/FuzzedDataProvider.h>

#include <stdio.h>
#include <stdlib.h>

#include "fuzz/harness.h"

namespace {

// Any bytes but those that would cut or group the options differently: the
// separators, the quotes and NUL become "x".
std::string Plain(std::string text) {
  for (char& c : text)
    if (c == 0 || c == ' ' || c == ',' || c == ';' || c == '\t' || c == '"' || c == '\'') c = 'x';
  return text;
}

// A list, or a default, of key-notation tokens: letters in either case,
// other characters, "\\", codes with a character, codes of keys without one
// (the scan code times 256), codes past 65535, and a backslash at the end.
std::string Keys(FuzzedDataProvider& input, int most) {
  if (input.ConsumeIntegralInRange(0, 7) == 0) return Plain(input.ConsumeRandomLengthString(most));
  std::string keys;
  int count = input.ConsumeIntegralInRange(0, most);
  for (int i = 0; i < count; ++i) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
      case 0:
        keys += static_cast<char>(input.ConsumeIntegralInRange('a', 'z') - (input.ConsumeBool() ? 32 : 0));
        break;
      case 1:
        keys += static_cast<char>(input.ConsumeIntegralInRange(33, 126));
        break;
      case 2:
        keys += "\\\\";
        break;
      case 3:
        keys += "\\" + std::to_string(input.ConsumeIntegralInRange(0, 255) + 256 * input.ConsumeIntegralInRange(0, 3));
        break;
      case 4:
        keys += "\\" + std::to_string(256 * input.ConsumeIntegralInRange(1, 0x90));
        break;
      default:
        keys += "\\" + std::to_string(input.ConsumeIntegralInRange(0, 199999));
        break;
    }
  }
  if (input.ConsumeBool() && !keys.empty()) keys += "\\";
  return Plain(keys);
}

std::string Option(const std::string& text) { return text.empty() ? "\"\"" : text; }

// The number of entries in the list, read with the notation: a character, a
// backslash and a backslash, or a backslash and its digits.
int Entries(const std::string& list) {
  int n = 0;
  for (size_t i = 0; i < list.size(); ++n) {
    if (list[i++] != '\\') continue;
    if (i < list.size() && list[i] == '\\') {
      ++i;
      continue;
    }
    while (i < list.size() && list[i] >= '0' && list[i] <= '9') ++i;
  }
  return n;
}

[[noreturn]] void Fault(const std::string& tail, const char* what) {
  fprintf(stderr, "FAULT: %s\n  tail: [%s]\n", what, tail.c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::string name = input.ConsumeBool() ? "ANS" : input.ConsumeBool() ? "\"\"" : "";
  std::string list = Keys(input, 12);
  std::string seconds = input.ConsumeBool() ? std::to_string(input.ConsumeIntegralInRange(0, 3))
                                            : Plain(input.ConsumeRandomLengthString(6));
  std::string fallback = input.ConsumeBool() ? Keys(input, 1) : "";
  // Prompt words of letters and digits, and what GETKEY prints of them.
  std::string words, prompt;
  int count = input.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < count; ++i) {
    std::string word(static_cast<size_t>(input.ConsumeIntegralInRange(1, 6)), 'w');
    for (char& c : word) c = static_cast<char>(input.ConsumeIntegralInRange('a', 'z'));
    words += " " + word;
    prompt += word + " ";
  }
  std::string tail = " getkey";
  if (!name.empty()) tail += " " + name + " \"" + list + "\" " + Option(seconds) + " " + Option(fallback) + words;
  else prompt.clear();
  sim::Config config = fuzz::ConfigFor(tail);
  config.master_entries = {"COMSPEC=C:\\COMMAND.COM", "ANS=old", "KEY=old"};
  config.input_from_file = input.ConsumeIntegralInRange(0, 3) == 0;
  if (config.input_from_file) config.input_file = input.ConsumeRandomLengthString(30);
  sim::Reset(config);
  sim::SetClockStep(input.ConsumeIntegralInRange<uint32_t>(20, 5999));
  sim::ScriptSeconds(input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 20)));
  int keys = input.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < keys; ++i) {
    uint16_t key = input.ConsumeBool() ? input.ConsumeIntegral<uint8_t>()
                                       : static_cast<uint16_t>(input.ConsumeIntegral<uint8_t>() << 8);
    if (input.ConsumeBool()) {
      sim::BiosKeys().push_back(key);
    } else {
      sim::KeyArrivesAfter(input.ConsumeIntegralInRange(0, 400), key);
    }
  }
  // A Ctrl-C last, so that a wait for a key never typed ends.
  sim::KeyArrivesAfter(1000, 0x2E03);

  fuzz::Before before = fuzz::Capture(config.tail);
  sim::RunResult result = sim::Run();
  fuzz::Check(result, before);

  // What GETKEY itself promises, for a tail that was not cut.
  if (tail.size() > 126) {
    sim::Release();
    return 0;
  }
  sim::Machine& m = sim::machine();
  std::string value = m.MasterVariable(name == "ANS" ? "ANS" : "KEY");
  const std::string& output = result.output;
  if (output.compare(0, 4, "\x1b[2J") == 0) {
    // The usage screen: for a default the list does not hold; nothing read.
    if (value != "old") Fault(tail, "the usage screen changed the variable");
  } else {
    int places = list.empty() ? 1 : Entries(list);
    if (result.exit_code > places) Fault(tail, "an exit code past the list's end");
    if (m.ended_by_ctrl_c && value != "old") Fault(tail, "the variable changed after Ctrl-C");
    if (result.exit_code == 0 && !m.ended_by_ctrl_c && !value.empty())
      Fault(tail, "a time-out without default left the variable");
    if (result.exit_code != 0) {
      bool one = value.size() == 1 && static_cast<uint8_t>(value[0]) >= 32;
      bool code = value.size() > 1 && value[0] == '\\' &&
                  value.find_first_not_of("0123456789", 1) == std::string::npos;
      if (!one && !code) Fault(tail, "the variable holds no key");
    }
    size_t bells = output.find_first_not_of('\a', prompt.size());
    if (bells == std::string::npos) bells = output.size();
    if (output.compare(0, prompt.size(), prompt) != 0 ||
        (bells != output.size() && output.substr(bells) != "^C\r\n"))
      Fault(tail, "the output is not the prompt, bells and a ^C");
  }
  sim::Release();
  return 0;
}
