// Program execution and the keystroke feeder's interrupt 16h entry.
#include <stdint.h>

#include "platform/platform.h"
#include "system/feeder.h"

// DOS may lose every register but CS:IP across program execution, so the
// stack pointer is kept in memory and reloaded through CS (which equals the
// program's data and stack segment in a .COM).
extern "C" {
uint32_t exec_saved_esp;
uint8_t exec_succeeded;
void feeder_entry();
}

namespace platform {

bool ExecuteProgram(const char* path, const void* parameter_block) {
  asm volatile(
      "pushal\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movl %%esp, %%cs:exec_saved_esp\n\t"
      "int $0x21\n\t"
      "cli\n\t"
      "movw %%cs, %%di\n\t"
      "movw %%di, %%ss\n\t"
      "movl %%cs:exec_saved_esp, %%esp\n\t"
      "sti\n\t"
      "setnc %%cs:exec_succeeded\n\t"
      "movw %%di, %%ds\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popal\n\t"
      :
      : "a"(static_cast<uint16_t>(0x4B00)),
        "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(path))),
        "b"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(parameter_block)))
      : "memory", "cc");
  return exec_succeeded != 0;
}

FarPointer FeederEntryAddress() {
  return FarAddress(reinterpret_cast<const void*>(&feeder_entry));
}

}  // namespace platform

// The interrupt 16h entry. Until it serves keys itself it hands every request
// to the previous handler, untouched.
asm(R"(
    .text
    .code16
    .globl feeder_entry
feeder_entry:
    ljmp *%cs:PreviousHandler
    .code16gcc
)");
