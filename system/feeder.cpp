#include "system/feeder.h"

extern "C" {
MAVO_STATE platform::FarPointer PreviousHandler;
}

namespace {

const uint8_t kKeyboardInterrupt = 0x16;

bool FeederIsCurrent() {
  return platform::SameFarPointer(platform::GetInterruptVector(kKeyboardInterrupt),
                                  platform::FeederEntryAddress());
}

}  // namespace

void InstallFeeder(const char* keys) {
  (void)keys;
}

void RemoveFeeder() {
  if (!FeederIsCurrent()) return;
  if (PreviousHandler.offset == 0 && PreviousHandler.segment == 0) return;
  platform::SetInterruptVector(kKeyboardInterrupt, PreviousHandler);
}
