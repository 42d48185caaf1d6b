// The simulated drives and file system.
#include <string.h>

#include "platform/sim/sim.h"

namespace sim {

namespace {
uint8_t current_drive;
}  // namespace

void ResetFiles() { current_drive = 2; }

}  // namespace sim

namespace platform {

void SelectDisk(uint8_t drive) {
  sim::CountCall();
  if (drive < 3) sim::current_drive = drive;
}

uint8_t GetCurrentDisk() {
  sim::CountCall();
  return sim::current_drive;
}

void SetDiskTransferAddress(void* area) {
  sim::CountCall();
  sim::machine().transfer_area = area;
}

DiskFree GetDiskFreeSpace(uint8_t drive) {
  sim::CountCall();
  if (drive != 0 && drive != 3) return DiskFree{0xFFFF, 0, 0, 0};
  return DiskFree{4, 1000, 512, 2000};
}

bool GetCurrentDirectory(uint8_t drive, char* buffer) {
  sim::CountCall();
  (void)drive;
  buffer[0] = 0;
  return true;
}

bool FindFirstFile(const char* pattern, uint16_t attributes) {
  sim::CountCall();
  (void)pattern;
  (void)attributes;
  return false;
}

bool FindNextFile() {
  sim::CountCall();
  return false;
}

}  // namespace platform
