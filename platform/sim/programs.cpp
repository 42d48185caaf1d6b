// Simulated program execution and the feeder's interrupt entry.
#include "platform/sim/sim.h"

namespace sim {

void ResetPrograms() {}

}  // namespace sim

namespace platform {

bool ExecuteProgram(const char* path, const void* parameter_block) {
  sim::CountCall();
  (void)path;
  (void)parameter_block;
  return false;
}

FarPointer FeederEntryAddress() { return FarPointer{0x0200, sim::machine().program_psp}; }

}  // namespace platform
