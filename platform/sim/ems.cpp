// The simulated expanded-memory manager. Like a real one it is a device
// driver: the interrupt 67h vector points into its segment, which holds the
// device name "EMMXXXX0" at offset 0Ah.
#include "platform/sim/sim.h"

namespace sim {

namespace {

ExpandedMemory the_manager;

// Where the driver sits: above conventional memory, clear of every block.
const uint16_t kDriverSegment = 0xE000;
const uint16_t kEntryOffset = 0x0012;
const char kDeviceName[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};

void WriteName(const char* name) {
  for (int i = 0; i < 8; ++i) machine().At(kDriverSegment, static_cast<uint16_t>(0x0A + i)) = static_cast<uint8_t>(name[i]);
}

// Every call through interrupt 67h; one made while no manager is installed
// would jump through whatever the vector holds.
bool Enter() {
  CountCall();
  ++the_manager.calls;
  if (!the_manager.installed) ++the_manager.calls_without_manager;
  return the_manager.installed;
}

}  // namespace

ExpandedMemory& ems() { return the_manager; }

void ExpandedMemory::Install() {
  WriteName(kDeviceName);
  machine().SetVector(0x67, platform::FarPointer{kEntryOffset, kDriverSegment});
  installed = true;
}

void ExpandedMemory::Remove() {
  const char nothing[8] = {};
  WriteName(nothing);
  machine().SetVector(0x67, platform::FarPointer{0, 0});
  installed = false;
}

void ResetExpandedMemory() {
  the_manager = ExpandedMemory();
  the_manager.Install();
}

}  // namespace sim

namespace platform {

uint8_t EmsGetStatus() {
  sim::ExpandedMemory& m = sim::ems();
  return sim::Enter() ? m.status : 0x80;
}

uint8_t EmsGetUnallocatedPageCount(uint16_t* pages) {
  sim::ExpandedMemory& m = sim::ems();
  if (!sim::Enter()) {
    *pages = 0;
    return 0x80;
  }
  // A failing call leaves BX undefined, which the caller must not use.
  *pages = m.page_count_status == 0 ? m.free_pages : sim::Scrambled();
  return m.page_count_status;
}

}  // namespace platform
