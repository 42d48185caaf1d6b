// The command tail: any 0 to 126 bytes, on an ordinary machine with a few
// files, expanded memory and keys typed ahead (a line, then Ctrl-C). Each
// tail runs twice: with standard output in a file, and on a console that
// prints escape sequences as characters, where the program draws its output
// itself and no request of the video services may reach outside the
// screen's cells.
#include "fuzz/harness.h"

namespace {

void RunOn(const std::string& tail, sim::Console console) {
  sim::Config config = sim::WithTail(tail);
  config.call_limit = 200000;
  config.console = console;
  sim::Reset(config);
  sim::files().AddFile("C:\\AUTOEXEC.BAT", 120);
  sim::files().AddFile("C:\\UTIL\\A.BAT", 10);
  sim::TypeKeys("typed line\r");
  // A Ctrl-C behind them ends a GETKEY that waits for a key not typed.
  sim::BiosKeys().push_back(0x2E03);
  fuzz::Before before = fuzz::Capture(tail);
  fuzz::Check(sim::Run(), before);
  sim::Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string tail = fuzz::TailFrom(data, size);
  RunOn(tail, sim::Console::kFile);
  RunOn(tail, sim::Console::kPrints);
  return 0;
}
