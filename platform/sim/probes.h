// What a test reads of a run, or sets to make the machine refuse: counts of
// calls, the writes into memory the program does not own, the video requests
// the BIOS would not serve, the memory services made to fail, and the reads
// of a watched range.
#ifndef MAVO_PLATFORM_SIM_PROBES_H
#define MAVO_PLATFORM_SIM_PROBES_H

#include <stdint.h>

#include <string>
#include <vector>

namespace sim {

// A recorded write into memory the program does not own.
struct WriteViolation {
  uint32_t address;
  uint8_t value;
};

struct Probes {
  // Platform calls of the run (see CountCall).
  uint64_t calls = 0;
  int list_of_lists_calls = 0;
  std::vector<WriteViolation> violations;
  // Requests of the BIOS video services that would reach outside the screen's
  // cells or that the simulated BIOS does not know, one text each.
  std::vector<std::string> video_faults;
  int bells = 0;
  // Counts of the memory services, for tests of the environment code.
  int resize_calls = 0, allocate_calls = 0, free_calls = 0;
  // When set, every resize fails / every allocation fails.
  bool fail_resize = false, fail_allocate = false;
  // When set, the shrink to the resident part fails / the program's own
  // shrink at start-up fails (DOS finds its chain of blocks damaged).
  bool fail_resident_shrink = false;
  bool fail_startup_resize = false;
  // PeekByte / PeekWord reads of the linear range [watched_from, watched_to)
  // are counted, for tests that a walk stays inside its block.
  uint32_t watched_from = 0, watched_to = 0;
  int watched_reads = 0;
  // Every platform call that only code outside the resident part makes,
  // made after the program has shrunk to it, by function name (unless a
  // child program makes it).
  std::vector<std::string> outside_resident;
  // Inside the feeder's keyboard entry (depth), and the vector services of
  // DOS called from there: DOS may itself be the caller of the keyboard
  // service, so a handler must not call it.
  int handler_depth = 0;
  int dos_calls_in_handler = 0;
  // Set when DOS found a Ctrl-C waiting and the interpreter's Ctrl-C
  // handler ended the program.
  bool ended_by_ctrl_c = false;

  // Back to the start of a run; the lists keep their room.
  void ClearProbes() {
    calls = 0;
    list_of_lists_calls = 0;
    violations.clear();
    video_faults.clear();
    bells = 0;
    resize_calls = allocate_calls = free_calls = 0;
    fail_resize = fail_allocate = false;
    fail_resident_shrink = false;
    fail_startup_resize = false;
    watched_from = watched_to = 0;
    watched_reads = 0;
    outside_resident.clear();
    handler_depth = dos_calls_in_handler = 0;
    ended_by_ctrl_c = false;
  }
};

}  // namespace sim

#endif  // MAVO_PLATFORM_SIM_PROBES_H
