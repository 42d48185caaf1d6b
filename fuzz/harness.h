// What every fuzzer checks after a whole run of the program in the simulated
// DOS: it ended through termination (not staying resident) within the run's
// bound of platform calls, with an exit code that its action can end with
// (0, GETKEY's answer, SENDKEY's child's, or the code of one of its
// failures), it wrote no memory it does not own, it made no
// expanded-memory call without a manager, the environment blocks (own, the
// first and the calling interpreter's) are well formed, the keyboard and DOS
// vectors are what they were, and no variable changed but those the action
// sets or removes.
#ifndef MAVO_FUZZ_HARNESS_H
#define MAVO_FUZZ_HARNESS_H

#include <fuzzer/FuzzedDataProvider.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace fuzz {

struct Before {
  std::string tail;
  std::vector<std::string> master;
  std::vector<std::string> own;
  std::vector<uint8_t> master_bytes;
  // The calling interpreter's block, when it is not the first one's.
  std::vector<std::string> caller;
  std::vector<uint8_t> caller_bytes;
  // The blocks of the interpreters between the first and the calling one,
  // which no value reaches.
  std::vector<std::vector<uint8_t>> middle_bytes;
  std::vector<uint8_t> own_bytes;
  uint16_t own_segment = 0;
  platform::FarPointer keyboard = {0, 0};
  platform::FarPointer dos = {0, 0};
};

// Takes what the run must not disturb; call it after Reset, before Run.
Before Capture(const std::string& tail);

// Checks the finished run; reports and aborts on the first fault.
void Check(const sim::RunResult& result, const Before& before);

// The machine of one fuzzer run: the tail, cut to the 126 bytes DOS hands
// over, and room for 400,000 platform calls, which a run that goes well stays
// far below.
sim::Config ConfigFor(const std::string& tail);

// The same with a tail picked from the list, and half the time a blank and up
// to `extra` bytes of any text behind it.
template <size_t N>
sim::Config ConfigFor(FuzzedDataProvider& input, const char* const (&tails)[N], size_t extra) {
  std::string tail = input.PickValueInArray(tails);
  if (input.ConsumeBool()) tail += " " + input.ConsumeRandomLengthString(extra);
  return ConfigFor(tail);
}

// A command tail as DOS hands it over: at most 126 bytes.
std::string TailFrom(const uint8_t* data, size_t size);

}  // namespace fuzz

#endif  // MAVO_FUZZ_HARNESS_H
