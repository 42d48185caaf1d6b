// Compiled with MAVO.COM's flags by the tests dos_fixed_addresses and
// dos_array_bounds_on: accesses through fixed addresses, inlined as the
// program's are at link time, must build; with MAVO_PAST_AN_ARRAY a write
// past the end of a real array must still fail the build.
#include <stdint.h>

namespace {

inline char* CommandTail() { return reinterpret_cast<char*>(0x80); }
inline uint16_t* BiosWord(uint16_t offset) { return reinterpret_cast<uint16_t*>(0x400 + offset); }

}  // namespace

uint8_t TailCount() { return static_cast<uint8_t>(CommandTail()[0]); }

void CutTail(uint16_t at) { CommandTail()[at + 1] = 0; }

uint16_t KeyboardHead() { return *BiosWord(0x1A); }

#ifdef MAVO_PAST_AN_ARRAY
char kept[4];
void PastTheEnd() { kept[4] = 0; }
#endif
