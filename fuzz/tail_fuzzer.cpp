// The command tail: any 0 to 126 bytes, on an ordinary machine with a few
// files, expanded memory and keys typed ahead.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string tail = fuzz::TailFrom(data, size);
  sim::Config config = sim::WithTail(tail);
  config.call_limit = 200000;
  sim::Reset(config);
  sim::files().AddFile("C:\\AUTOEXEC.BAT", 120);
  sim::files().AddFile("C:\\UTIL\\A.BAT", 10);
  sim::TypeKeys("typed line\r");
  fuzz::Before before = fuzz::Capture(tail);
  fuzz::Check(sim::Run(), before);
  sim::Release();
  return 0;
}
