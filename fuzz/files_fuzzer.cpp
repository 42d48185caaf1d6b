// The file system: an arbitrary tree of directories and files, with names
// that collide with the words the program iterates over, any attributes and
// sizes, drives that exist or not, for STATUS, FILESIZE and COLOR; and the
// rest of what STATUS reads: drive space, the clock, expanded memory.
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
  path.reserve(3 + 4 * 13);  // one allocation for the deepest path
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
  // The parameter: a pattern of any text, sometimes longer than any buffer.
  sim::Config config = fuzz::ConfigFor(input, kTails, 120);
  // Any of the consoles, since COLOR prints escape sequences: output in a
  // file, a console driver, DOSBox's console, one that prints them.
  const sim::Console kConsoles[] = {sim::Console::kFile, sim::Console::kDriver, sim::Console::kInterprets,
                                    sim::Console::kPrints};
  config.console = input.PickValueInArray(kConsoles);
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
  // What else STATUS asks the machine: a drive's space in any figures, the
  // clock anywhere in DOS's range, an expanded-memory manager that is absent
  // or answers with errors.
  if (input.ConsumeBool()) {
    sim::DriveSpace space;
    space.sectors_per_cluster = input.ConsumeIntegral<uint16_t>();
    space.bytes_per_sector = input.ConsumeIntegral<uint16_t>();
    space.available_clusters = input.ConsumeIntegral<uint16_t>();
    space.total_clusters = input.ConsumeIntegral<uint16_t>();
    files.AddDrive(static_cast<char>('A' + input.ConsumeIntegralInRange(0, 3)), space);
  }
  if (input.ConsumeBool()) {
    platform::Date date;
    date.year = input.ConsumeIntegralInRange<uint16_t>(1980, 2099);
    date.month = input.ConsumeIntegralInRange<uint8_t>(1, 12);
    date.day = input.ConsumeIntegralInRange<uint8_t>(1, 31);
    date.day_of_week = input.ConsumeIntegralInRange<uint8_t>(0, 6);
    uint8_t hour = input.ConsumeIntegralInRange<uint8_t>(0, 23);
    uint8_t minute = input.ConsumeIntegralInRange<uint8_t>(0, 59);
    sim::SetClock(date, hour, minute, input.ConsumeIntegralInRange<uint8_t>(0, 59));
  }
  if (input.ConsumeBool()) {
    sim::ExpandedMemory& ems = sim::ems();
    if (input.ConsumeBool()) ems.Remove();
    ems.status = input.ConsumeIntegral<uint8_t>();
    ems.page_count_status = input.ConsumeIntegral<uint8_t>();
    ems.free_pages = input.ConsumeIntegral<uint16_t>();
  }
  fuzz::Before before = fuzz::Capture(config.tail);
  fuzz::Check(sim::Run(), before);
  sim::Release();
  return 0;
}
