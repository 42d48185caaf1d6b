// The simulated expanded-memory manager.
#include "platform/sim/sim.h"

namespace sim {

void ResetExpandedMemory() {}

}  // namespace sim

namespace platform {

uint8_t EmsGetStatus() {
  sim::CountCall();
  return 0x80;
}

uint8_t EmsGetUnallocatedPageCount(uint16_t* pages) {
  sim::CountCall();
  *pages = 0;
  return 0x80;
}

}  // namespace platform
