// The file system: an arbitrary tree of directories and files, with names
// that collide with the words the program iterates over, any attributes and
// sizes, drives that exist or not, for STATUS, FILESIZE and COLOR.
#include <fuzzer/FuzzedDataProvider.h>

#include <stdexcept>

#include "fuzz/harness.h"

namespace {

const char* const kNames[] = {"1",   "4",     "5",     "7",      "ALL",    "DOW",       "DIR",   "CLEAR",
                              "A",   "B.TXT", "C.BAT", "REPORT.TXT", "FILESIZE", "DISKSPACE", "X.Y", "LONGNAME.EXT",
                              "YEAR", "HOUR", "*",     "NUL"};

const char* const kTails[] = {
    " status all",        " status clear all",     " status filesize",   " status filesize ",
    " status dow",        " status clear clear dow", " status diskspace", " color bright red",
    " color underline red on blue clear", " color reverse white", " status all C:",    " status dir",
};

std::string PathFrom(FuzzedDataProvider& input) {
  std::string path = input.ConsumeBool() ? "C:\\" : "D:\\";
  int depth = input.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i <= depth; ++i) {
    if (i) path += "\\";
    path += input.PickValueInArray(kNames);
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::string tail = input.PickValueInArray(kTails);
  // The parameter: a pattern of any text, sometimes longer than any buffer.
  if (input.ConsumeBool()) tail += " " + input.ConsumeRandomLengthString(120);
  tail = tail.substr(0, 126);

  sim::Config config = sim::WithTail(tail);
  config.call_limit = 400000;
  sim::Reset(config);
  sim::Files& files = sim::files();
  if (input.ConsumeBool()) files.AddDrive('D');
  int operations = input.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < operations && input.remaining_bytes(); ++i) {
    std::string path = PathFrom(input);
    uint8_t attributes = input.ConsumeIntegral<uint8_t>();
    // A name the file system cannot hold there (a file in the way, no drive
    // D) is skipped.
    if (input.ConsumeBool())
      files.TryAddDirectory(path, static_cast<uint8_t>(attributes | sim::attribute::kDirectory));
    else
      files.TryAddFile(path, input.ConsumeIntegral<uint32_t>(),
                       static_cast<uint8_t>(attributes & ~sim::attribute::kDirectory));
  }
  try {
    if (input.ConsumeBool()) files.SetCurrentDirectory(PathFrom(input));
  } catch (const std::invalid_argument&) {
  }
  fuzz::Before before = fuzz::Capture(tail);
  fuzz::Check(sim::Run(), before);
  sim::Release();
  return 0;
}
