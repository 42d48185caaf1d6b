// The environments: the own and the master block with arbitrary contents and
// sizes (full, empty, entries without "=", no terminating NUL, no room at
// all), in each memory layout, with or without a second interpreter (with a
// block of its own, just as arbitrary) and an outer MAVO between, with
// resizes and allocations that fail.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/harness.h"

namespace {

const char* const kTails[] = {" calc 7 * 6",     " calc -5 a",       " getstring",   " status all",
                              " status clear",   " status clear dow", " calc 1 + 1 ", " getstring result"};

std::vector<uint8_t> Block(FuzzedDataProvider& input, size_t limit) {
  std::vector<uint8_t> bytes;
  if (input.ConsumeBool()) {
    // Entries that look like variables, some of the names the program sets.
    const char* const names[] = {"RESULT", "result", "STRING", "PATH", "COMSPEC", "DOW", "X", "WINDIR", "A=B"};
    int count = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count; ++i) {
      std::string entry = std::string(input.PickValueInArray(names)) + (input.ConsumeBool() ? "=" : "") +
                          input.ConsumeRandomLengthString(40);
      bytes.insert(bytes.end(), entry.begin(), entry.end());
      bytes.push_back(0);
    }
    if (input.ConsumeBool()) bytes.push_back(0);
  } else {
    std::string raw = input.ConsumeRandomLengthString(limit);
    bytes.assign(raw.begin(), raw.end());
  }
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  sim::Config config = fuzz::ConfigFor(input, kTails, 60);
  const sim::Layout layouts[] = {sim::Layout::kDos, sim::Layout::kDosBox, sim::Layout::kFreeDos,
                                 sim::Layout::kFreeDosHigh};
  config.layout = input.PickValueInArray(layouts);
  config.interpreter_environment_word_zero = input.ConsumeBool();
  config.master_paragraphs = input.ConsumeIntegralInRange<uint16_t>(1, 64);
  config.use_master_raw = true;
  config.master_raw = Block(input, config.master_paragraphs * 16u);
  config.second_interpreter = input.ConsumeBool();
  if (config.second_interpreter) {
    config.deeper_interpreters = input.ConsumeIntegralInRange<uint8_t>(0, 2);
    config.second_paragraphs = input.ConsumeIntegralInRange<uint16_t>(1, 64);
    config.use_second_raw = input.ConsumeBool();
    if (config.use_second_raw) config.second_raw = Block(input, config.second_paragraphs * 16u);
  }
  config.outer_mavo = input.ConsumeBool();
  config.use_own_raw = input.ConsumeBool();
  if (config.use_own_raw) config.own_raw = Block(input, 600);
  config.own_slack_paragraphs = input.ConsumeIntegralInRange<uint16_t>(0, 4);
  config.blocker_paragraphs = input.ConsumeIntegralInRange<uint16_t>(0, 2);
  bool fail_resize = input.ConsumeBool();
  bool fail_allocate = input.ConsumeBool();
  std::string typed = input.ConsumeRandomLengthString(140);
  sim::Reset(config);
  sim::machine().fail_resize = fail_resize;
  sim::machine().fail_allocate = fail_allocate;
  sim::TypeKeys(typed + "\r");
  fuzz::Before before = fuzz::Capture(config.tail);
  fuzz::Check(sim::Run(), before);
  sim::Release();
  return 0;
}
