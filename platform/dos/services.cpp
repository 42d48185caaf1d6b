// The platform over real-mode DOS: interrupt calls in inline assembly.
//
// The compiled code assumes CS = DS = ES = SS. Services that take a segment
// in ES or DS, or return one there, save and restore that register around
// the interrupt; far memory goes through FS, which the compiled code never
// uses.
//
// The register contract of platform.h: DOS is called through dos_call,
// which keeps all of EBX, ESI, EDI and EBP, the registers the compiled code
// keeps values in across calls, or through dos_call_bx for the functions
// that return something in BX, which keeps the upper half of EBX instead.
// Each asm statement names what the function returns as outputs, and EAX,
// ECX and EDX, which the function may change, as outputs (an input written
// "+") or clobbers; a 16-bit output leaves the compiler nothing to trust in
// the upper half. The BIOS and the other interrupts are called the same
// way, keeping those registers in the statement itself. A function's fixed
// AX is loaded in the statement with a 16-bit move (three bytes): the
// compiler, which counts its code as 32-bit, would load all of EAX (six).
#include <stddef.h>
#include <stdint.h>

#include "platform/platform.h"
#include "platform/structures.h"

namespace platform {

namespace {

inline uint16_t Near(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// The same for an address that may be known when the program is built: a
// 16-bit move of the address into the register (three bytes), where the
// compiler would load the whole address (six) and use its lower half.
inline uint16_t NearOffset(const void* p) {
  uint16_t offset;
  asm("movw %w1, %0" : "=r"(offset) : "ri"(p));
  return offset;
}

inline uint16_t CodeSegment() {
  uint16_t cs;
  asm("movw %%cs, %0" : "=r"(cs));
  return cs;
}

// int 21h with the function's AX (kAx) set in the statement itself, AX
// out; ECX and EDX may come back changed. True when DOS cleared the carry
// flag.
template <uint16_t kAx>
inline bool Int21(uint16_t& ax) {
  bool carry;
  asm volatile("movw %2, %%ax\n\tcallw dos_call" : "=&a"(ax), "=@ccc"(carry) : "i"(kAx) : "memory", "ecx", "edx");
  return !carry;
}

// The same for the functions that take AX and give back nothing but AX.
template <uint16_t kAx>
__attribute__((always_inline)) inline uint16_t Int21Result() {
  uint16_t ax;
  Int21<kAx>(ax);
  return ax;
}

// The values a function takes in its registers are loaded by the statement
// itself, from an operand written "ri": a constant (a number, an address in
// the program's data) by a 16-bit move with the value in the instruction
// (three bytes), a value in another register by a 16-bit move from its
// lower half (two). The compiler, which counts its code as 32-bit, would
// load all of the register, a constant with a six-byte move or a five-byte
// push and pop. The registers the statement loads are its clobbers, so no
// input is kept in one of them and every input is read before any is
// written; AX, the output, is written last.
//
// For the functions that take DX (a near address or a word) or DL (a byte)
// and give back nothing.
template <uint16_t kAx, typename T>
__attribute__((always_inline)) inline void Int21Send(T dx) {
  uint16_t ax;
  asm volatile("movw %w1, %%dx\n\tmovw %2, %%ax\n\tcallw dos_call"
               : "=a"(ax) : "ri"(dx), "i"(kAx) : "memory", "cc", "ecx", "edx");
}

template <uint16_t kAx>
__attribute__((always_inline)) inline void Int21SendByte(uint8_t dl) {
  uint16_t ax;
  asm volatile("movb %b1, %%dl\n\tmovw %2, %%ax\n\tcallw dos_call"
               : "=a"(ax) : "qi"(dl), "i"(kAx) : "memory", "cc", "ecx", "edx");
}

}  // namespace

// The two ways into DOS. The carry flag and every register DOS returns come
// back as DOS left them; the kept registers come back from the stack, and
// the direction flag is cleared, as the compiled code wants it.
// dos_call_bx writes DOS's BX under the saved EBX, so that its pop gives
// back the old upper half with the new BX. In the resident part: the
// resident services call them too.
asm(R"(
    .section .resident.text.dos_call, "ax"
    .code16
    .globl dos_call, dos_call_bx
dos_call:
    pushl %ebx
    callw dos_call_bx
    popl %ebx
    retw
dos_call_bx:
    pushl %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    int $0x21
    cld
    addr32 movw %bx, (%esp)
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    retw
    .code16
    .text
)");

// Far memory through FS, the offset in a 16-bit base register (BX for
// reading, DI for writing): 16-bit addressing takes no address-size prefix.
// An offset known when the program is built is given in the instruction
// itself (a 16-bit displacement, FS: alone), which needs no register loaded.
uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  if (__builtin_constant_p(offset)) {
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:%c2, %0" : "=q"(value) : "r"(segment), "n"(offset) : "memory");
  } else {
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%w2), %0" : "=q"(value) : "r"(segment), "b"(offset) : "memory");
  }
  return value;
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  if (__builtin_constant_p(offset)) {
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:%c2, %0" : "=r"(value) : "r"(segment), "n"(offset) : "memory");
  } else {
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%w2), %0" : "=r"(value) : "r"(segment), "b"(offset) : "memory");
  }
  return value;
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  if (__builtin_constant_p(offset)) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:%c1" : : "r"(segment), "n"(offset), "q"(value) : "memory");
  } else {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%w1)" : : "r"(segment), "D"(offset), "q"(value) : "memory");
  }
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  if (__builtin_constant_p(offset)) {
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:%c1" : : "r"(segment), "n"(offset), "r"(value) : "memory");
  } else {
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%w1)" : : "r"(segment), "D"(offset), "r"(value) : "memory");
  }
}

// The string instructions, with ES (and for CopyBytes DS) set for the run
// and given back; the direction flag cleared for them.
uint16_t FindNul(uint16_t segment, uint16_t offset, uint16_t limit) {
  if (offset >= limit) return limit;
  uint16_t count = static_cast<uint16_t>(limit - offset);
  bool found;
  asm volatile("pushw %%es\n\tmovw %w4, %%es\n\tcld\n\trepne scasb\n\tpopw %%es"
               : "+D"(offset), "+c"(count), "=@ccz"(found)
               : "a"(static_cast<uint8_t>(0)), "r"(segment)
               : "memory");
  return found ? static_cast<uint16_t>(offset - 1) : limit;
}

void CopyBytes(uint16_t from_segment, uint16_t from, uint16_t to_segment, uint16_t to, uint16_t count) {
  asm volatile("pushw %%ds\n\tpushw %%es\n\tmovw %w4, %%es\n\tmovw %w3, %%ds\n\tcld\n\trep movsb\n\tpopw %%es\n\tpopw %%ds"
               : "+S"(from), "+D"(to), "+c"(count)
               : "r"(from_segment), "r"(to_segment)
               : "memory");
}

void PutBytes(uint16_t segment, uint16_t offset, const char* bytes, uint16_t count) {
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tcld\n\trep movsb\n\tpopw %%es"
               : "+S"(bytes), "+D"(offset), "+c"(count)
               : "r"(segment)
               : "memory");
}

uint16_t ProgramSegment() { return CodeSegment(); }

char* CommandTailArea() { return reinterpret_cast<char*>(dos::kPrefixCommandTail); }

// The linker's figure, loaded by a 16-bit move: the compiler would load the
// whole address (six bytes) and then cut it to 16 bits.
uint16_t ProgramParagraphs() {
  uint16_t paragraphs;
  asm("movw $_program_paragraphs, %0" : "=r"(paragraphs));
  return paragraphs;
}

MAVO_RESIDENT FarPointer FarAddress(const void* object) { return FarPointer{NearOffset(object), CodeSegment()}; }

// The byte goes in DX as the compiler loads it: loaded in the statement
// (Int21SendByte), MAVO.COM was 12 bytes smaller, but the console output's
// path for each byte one instruction longer (a load scheduled in front of a
// branch), which BOX runs a hundred times a call.
void DisplayOutput(char character) {
  uint16_t ax, dx = static_cast<uint8_t>(character);
  asm volatile("movw $0x0200, %%ax\n\tcallw dos_call" : "=&a"(ax), "+d"(dx) : : "memory", "cc", "ecx");
}

uint8_t CharacterInput() { return static_cast<uint8_t>(Int21Result<0x0800>()); }

void BufferedKeyboardInput(uint8_t* buffer) { Int21Send<0x0A00>(buffer); }

bool InputStatus() { return (Int21Result<0x0B00>() & 0xFF) != 0; }

void SelectDisk(uint8_t drive) { Int21SendByte<0x0E00>(drive); }

uint8_t GetCurrentDisk() { return static_cast<uint8_t>(Int21Result<0x1900>()); }

void SetDiskTransferAddress(void* area) { Int21Send<0x1A00>(area); }

MAVO_RESIDENT void SetInterruptVector(uint8_t number, FarPointer handler) {
  uint16_t ax = static_cast<uint16_t>(0x2500 | number);
  asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tcallw dos_call\n\tpopw %%ds"
               : "+a"(ax), "+d"(handler.offset)
               : "b"(handler.segment)
               : "memory", "cc", "ecx");
}

// int 21h for the functions that return a far pointer in ES:BX (35h, 52h),
// once in the resident part for every caller: get_vector sets AH to 35h,
// the number coming in AL (where the compiler loads a byte with a two-byte
// move); get_far_pointer takes AX as it is. ES and BX, pushed as two words,
// are popped as the far pointer's four bytes into EAX; BX and ES are kept
// around the call. ECX and EDX may come back changed, every other register
// is kept.
asm(R"(
    .section .resident.text.get_vector, "ax"
    .code16
    .globl get_vector, get_far_pointer
get_vector:
    movb $0x35, %ah
get_far_pointer:
    pushw %es
    pushw %bx
    callw dos_call_bx
    pushw %es
    pushw %bx
    popl %eax
    popw %bx
    popw %es
    retw
    .code16
    .text
)");

namespace {

// The far pointer that EAX holds, offset in the lower half.
inline FarPointer Unpacked(uint32_t packed) {
  FarPointer pointer;
  __builtin_memcpy(&pointer, &packed, sizeof pointer);
  return pointer;
}

}  // namespace

MAVO_RESIDENT FarPointer GetInterruptVector(uint8_t number) {
  uint32_t packed;
  asm volatile("callw get_vector" : "=a"(packed) : "a"(number) : "memory", "cc", "ecx", "edx");
  return Unpacked(packed);
}

// DOS fails the call only for a handle that is not open: nothing reaches a
// screen through it, and nothing is read from a keyboard.
uint16_t HandleInformation(uint16_t handle) {
  uint16_t ax, dx;
  asm volatile("movw $0x4400, %%ax\n\tcallw dos_call\n\tjnc 1f\n\txorw %%dx, %%dx\n1:"
               : "=&a"(ax), "=d"(dx) : "b"(handle) : "memory", "cc", "ecx");
  return dx;
}

// The video, multiplex and expanded-memory interrupts: each entry keeps
// ESI, EDI and EBP and clears the direction flag; EBX, ECX and EDX are
// outputs or clobbers of the asm statement.
asm(R"(
    .code16
video_call:
    pushl %ebp
    pushl %esi
    pushl %edi
    int $0x10
    jmp 1f
multiplex_call:
    pushl %ebp
    pushl %esi
    pushl %edi
    int $0x2f
    jmp 1f
ems_call:
    pushl %ebp
    pushl %esi
    pushl %edi
    int $0x67
1:  cld
    popl %edi
    popl %esi
    popl %ebp
    retw
    .code16
)");

uint8_t ConsoleDriverCheck() {
  uint16_t ax;
  asm volatile("movw $0x1A00, %%ax\n\tcallw multiplex_call" : "=&a"(ax) : : "memory", "cc", "ebx", "ecx", "edx");
  return static_cast<uint8_t>(ax);
}

// Some BIOSes lose DS in the scroll functions: it is kept here too.
void VideoService(VideoRegisters& r) {
  asm volatile("pushw %%ds\n\tcallw video_call\n\tpopw %%ds"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx) : : "memory", "cc");
}

Date GetDate() {
  uint16_t ax, cx, dx;
  asm volatile("movw $0x2A00, %%ax\n\tcallw dos_call" : "=&a"(ax), "=c"(cx), "=d"(dx) : : "memory", "cc");
  return Date{cx, static_cast<uint8_t>(dx >> 8), static_cast<uint8_t>(dx), static_cast<uint8_t>(ax)};
}

Time GetTime() {
  // DOS gives the hour in CH, the minute in CL, the second in DH and the
  // hundredths in DL: each pair swapped, the two words pushed are the
  // Time's four bytes, popped into EDX.
  uint16_t ax;
  uint32_t packed;
  asm volatile(
      "movw $0x2C00, %%ax\n\tcallw dos_call\n\t"
      "xchgb %%ch, %%cl\n\t"
      "xchgb %%dh, %%dl\n\t"
      "pushw %%dx\n\t"
      "pushw %%cx\n\t"
      "popl %%edx"
      : "=&a"(ax), "=d"(packed) : : "ecx", "memory", "cc");
  Time time;
  __builtin_memcpy(&time, &packed, sizeof time);
  return time;
}

// DOS reads the drive from DL alone: the byte goes in as it is, and DX
// comes out.
DiskFree GetDiskFreeSpace(uint8_t drive) {
  uint16_t ax, bx, cx, dx;
  asm volatile("movw $0x3600, %%ax\n\tcallw dos_call_bx" : "=&a"(ax), "=b"(bx), "=c"(cx), "=d"(dx) : "d"(drive) : "memory", "cc");
  return DiskFree{ax, bx, cx, dx};
}

bool GetCurrentDirectory(uint8_t drive, char* buffer) {
  uint16_t ax;
  bool carry;
  uint16_t dx = drive;
  asm volatile("movw $0x4700, %%ax\n\tcallw dos_call" : "=&a"(ax), "=@ccc"(carry), "+d"(dx) : "S"(Near(buffer)) : "memory", "ecx");
  return !carry;
}

bool AllocateMemory(uint16_t paragraphs, uint16_t* segment) {
  uint16_t ax;
  bool carry;
  asm volatile("movw $0x4800, %%ax\n\tcallw dos_call_bx" : "=&a"(ax), "=@ccc"(carry), "+b"(paragraphs) : : "memory", "ecx", "edx");
  if (!carry) *segment = ax;
  return !carry;
}

bool FreeMemory(uint16_t segment) {
  uint16_t ax;
  bool carry;
  asm volatile("movw $0x4900, %%ax\n\tpushw %%es\n\tmovw %w2, %%es\n\tcallw dos_call\n\tpopw %%es"
               : "=&a"(ax), "=@ccc"(carry)
               : "b"(segment)
               : "memory", "ecx", "edx");
  return !carry;
}

bool ResizeMemory(uint16_t segment, uint16_t paragraphs) {
  uint16_t ax;
  bool carry;
  asm volatile("movw $0x4A00, %%ax\n\tpushw %%es\n\tmovw %w2, %%es\n\tcallw dos_call_bx\n\tpopw %%es"
               : "=&a"(ax), "=@ccc"(carry), "+c"(segment), "+b"(paragraphs)
               :
               : "memory", "edx");
  return !carry;
}

uint16_t ReadHandle(uint16_t handle, void* buffer, uint16_t count) {
  uint16_t ax;
  asm volatile("movw %w2, %%dx\n\tmovw %w3, %%cx\n\tmovw $0x3F00, %%ax\n\tcallw dos_call\n\tjnc 1f\n\txorw %%ax, %%ax\n1:"
               : "=a"(ax) : "b"(handle), "ri"(buffer), "ri"(count) : "memory", "cc", "ecx", "edx");
  return ax;
}

MAVO_RESIDENT uint8_t GetReturnCode() { return static_cast<uint8_t>(Int21Result<0x4D00>()); }

MAVO_RESIDENT void StayResident(uint8_t return_code) {
  // Only AL needs the code: AH is set here, as for 4Ch.
  asm volatile("movb $0x31, %%ah\n\tmovw $_resident_paragraphs, %%dx\n\tint $0x21"
               :
               : "a"(return_code)
               : "memory", "edx");
  __builtin_unreachable();
}

MAVO_RESIDENT void Terminate(uint8_t return_code) {
  // Only AL needs the code: AH is set here, one byte shorter than an OR.
  asm volatile("movb $0x4C, %%ah\n\tint $0x21" : : "a"(return_code) : "memory");
  __builtin_unreachable();
}

bool FindFirstFile(const char* pattern, uint16_t attributes) {
  uint16_t ax;
  bool carry;
  asm volatile("movw %w2, %%dx\n\tmovw %w3, %%cx\n\tmovw $0x4E00, %%ax\n\tcallw dos_call"
               : "=a"(ax), "=@ccc"(carry) : "ri"(pattern), "ri"(attributes) : "memory", "ecx", "edx");
  return !carry;
}

bool FindNextFile() {
  uint16_t ax;
  return Int21<0x4F00>(ax);
}

FarPointer GetListOfLists() {
  uint32_t packed;
  asm volatile("movw $0x5200, %%ax\n\tcallw get_far_pointer" : "=a"(packed) : : "memory", "cc", "ecx", "edx");
  return Unpacked(packed);
}

uint8_t EmsGetStatus() {
  uint16_t ax;
  asm volatile("movw $0x4000, %%ax\n\tcallw ems_call" : "=&a"(ax) : : "memory", "cc", "ebx", "ecx", "edx");
  return static_cast<uint8_t>(ax >> 8);
}

uint8_t EmsGetUnallocatedPageCount(uint16_t* pages) {
  uint16_t ax, bx = 0, dx = 0;
  asm volatile("movw $0x4200, %%ax\n\tcallw ems_call" : "=&a"(ax), "+b"(bx), "+d"(dx) : : "memory", "cc", "ecx");
  *pages = bx;
  return static_cast<uint8_t>(ax >> 8);
}

}  // namespace platform
