// The machine as MAVO sees it: the DOS, keyboard and expanded-memory services
// the program calls, plus byte and word access to segment:offset memory.
//
// Two implementations sit behind this header and are chosen at link time:
// platform/dos (real-mode interrupts, the program's entry code) and
// platform/sim (a simulated DOS machine for the host tests). Nothing outside
// platform/ touches the machine.
#ifndef MAVO_PLATFORM_PLATFORM_H
#define MAVO_PLATFORM_PLATFORM_H

#include <stdint.h>

// Every mutable global of the program is marked MAVO_STATE. In the DOS build
// this is nothing (DOS starts each run with a fresh image and a zeroed BSS);
// the host build gathers the globals in one section so that the simulated
// machine can give every run the same fresh start.
#ifdef MAVO_HOST
#define MAVO_STATE __attribute__((section("mavo_state")))
#else
#define MAVO_STATE
#endif

// A global that the program writes before it reads it (a buffer) may be
// MAVO_SCRATCH instead: the DOS build does not clear it at the start (what
// clearing costs counts in every run), and the simulated machine fills it
// with other bytes before every run, so that a read before the first write
// shows.
#ifdef MAVO_HOST
#define MAVO_SCRATCH __attribute__((section("mavo_scratch")))
#else
#define MAVO_SCRATCH __attribute__((section(".noinit")))
#endif

// The resident part: the code and data that stay in memory while a child
// program runs, after the program has given the rest of its block back to
// DOS. In the DOS build they sit in sections of their own right behind the
// program segment prefix; resident code calls, jumps to and reads nothing
// outside them (a build check reads the linked image). In the host build the
// resident data has a section of its own, so that the simulated machine can
// wipe everything else once the block has shrunk.
#ifdef MAVO_HOST
#define MAVO_RESIDENT
#define MAVO_RESIDENT_STATE __attribute__((section("mavo_resident")))
#else
#define MAVO_RESIDENT __attribute__((section(".resident.text")))
#define MAVO_RESIDENT_STATE __attribute__((section(".resident.bss")))
#endif

// The calling convention of the routines that assembly code defines or
// calls: the first three arguments in EAX, EDX and ECX, the result in EAX
// (and EDX). The build gives all code that convention (-mregparm=3); these
// declarations state it themselves, so that the assembly's view of them
// holds whatever the flags. Their names are the assembly's too: it calls
// FeederAnswer and ResidentRun by their C names, so a change of name fails
// to link.
#ifdef MAVO_HOST
#define MAVO_ASM_INTERFACE
#else
#define MAVO_ASM_INTERFACE __attribute__((regparm(3)))
#endif

// The register contract. After any interrupt the program calls (DOS's
// int 21h, the BIOS's int 10h, the multiplex int 2Fh, the expanded-memory
// manager's int 67h) only what the function is documented to return is
// trusted: the registers named as its results and the carry or zero flag
// where it reports through one. Every other general register counts as
// changed, all 32 bits of it: BX in a function that returns nothing there,
// and the upper halves of EAX, EBX, ECX, EDX, ESI, EDI and EBP in every
// function, since a resident program or driver written with 386
// instructions may leave them changed. The direction flag counts as
// changed too. The segment registers DS, ES and SS are kept unless the
// function returns one (ES in 35h and 52h); FS and GS count as changed.
// The implementations keep this contract at the calls themselves, so the
// code above them may hold any value in any register across a service.
//
// The program's own handlers keep the same contract for their callers: the
// keyboard entry, the Ctrl-C entry and the critical-error entry change no
// register and no upper half beyond what the function they serve returns.

namespace platform {

// A real-mode far address, laid out as DOS stores one: offset word, then
// segment word.
struct FarPointer {
  uint16_t offset;
  uint16_t segment;
};

inline bool SameFarPointer(FarPointer a, FarPointer b) {
  return a.offset == b.offset && a.segment == b.segment;
}

// ---------------------------------------------------------------------------
// Segment:offset memory.
uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
// Runs of bytes: the offset of the first NUL from offset on below limit
// (limit when there is none, and for an offset not below it); count bytes
// copied lowest first, so that a copy down within a segment may overlap;
// count bytes of the program's own memory put at segment:offset.
uint16_t FindNul(uint16_t segment, uint16_t offset, uint16_t limit);
void CopyBytes(uint16_t from_segment, uint16_t from, uint16_t to_segment, uint16_t to, uint16_t count);
void PutBytes(uint16_t segment, uint16_t offset, const char* bytes, uint16_t count);

// ---------------------------------------------------------------------------
// The running program.

// Segment of the program segment prefix.
uint16_t ProgramSegment();
// The command tail of the program segment prefix (offset 80h): the count
// byte followed by the text and its CR. The program cuts its arguments out of
// this area in place.
char* CommandTailArea();
// Paragraphs the program needs while it runs: prefix, image, data and stack.
uint16_t ProgramParagraphs();
// Far address of an object in the program's own data.
FarPointer FarAddress(const void* object);

// ---------------------------------------------------------------------------
// DOS services (interrupt 21h), by function number.

void DisplayOutput(char character);             // 02h
// 08h: the next character of standard input, without echo; DOS checks for
// Ctrl-C first. A key without a character gives 0, then its scan code at
// the next call.
uint8_t CharacterInput();
void BufferedKeyboardInput(uint8_t* buffer);    // 0Ah: capacity, count, text
bool InputStatus();                             // 0Bh: true when a key waits
void SelectDisk(uint8_t drive);                 // 0Eh: 0 = A
uint8_t GetCurrentDisk();                       // 19h: 0 = A
void SetDiskTransferAddress(void* area);        // 1Ah: a 128-byte area
void SetInterruptVector(uint8_t number, FarPointer handler);  // 25h
FarPointer GetInterruptVector(uint8_t number);                // 35h

struct Date {
  uint16_t year;         // 1980 to 2099
  uint8_t month;         // 1 to 12
  uint8_t day;           // 1 to 31
  uint8_t day_of_week;   // 0 = Sunday
};
Date GetDate();                                 // 2Ah

struct Time {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t hundredths;
};
Time GetTime();                                 // 2Ch

struct DiskFree {
  uint16_t sectors_per_cluster;  // FFFFh for a drive that does not exist
  uint16_t available_clusters;
  uint16_t bytes_per_sector;
  uint16_t total_clusters;
};
DiskFree GetDiskFreeSpace(uint8_t drive);       // 36h: 0 = default, 1 = A

// 47h: writes the current directory of the drive (0 = default) into a
// 64-byte buffer, without drive and leading backslash; false on a bad drive.
bool GetCurrentDirectory(uint8_t drive, char* buffer);

bool AllocateMemory(uint16_t paragraphs, uint16_t* segment);  // 48h
bool FreeMemory(uint16_t segment);                            // 49h
bool ResizeMemory(uint16_t segment, uint16_t paragraphs);     // 4Ah

// 3Fh: reads up to count bytes from the handle into the buffer; the number
// read, 0 at the end of a file or when DOS refuses.
uint16_t ReadHandle(uint16_t handle, void* buffer, uint16_t count);

// 4Bh, subfunction 00h: loads and runs the program at the NUL-terminated
// path with the 14-byte parameter block; true when it was loaded and ran.
// The implementation keeps the program's stack and data segment across it.
bool ExecuteProgram(const char* path, const void* parameter_block);
// 4Dh: the return code of the program that ended last (AL; the way it
// ended, in AH, is not read).
uint8_t GetReturnCode();

[[noreturn]] void Terminate(uint8_t return_code);  // 4Ch

// 31h: ends the program and keeps the prefix and the resident part in
// memory, for a handler that still passes requests on into it.
[[noreturn]] void StayResident(uint8_t return_code);

// 4Eh / 4Fh: file search into the current disk transfer area; true on a match.
bool FindFirstFile(const char* pattern, uint16_t attributes);
bool FindNextFile();

FarPointer GetListOfLists();                    // 52h

// Copies `size` bytes from the draft into the resident data, moves to the
// resident stack and the resident transfer area (1Ah), then gives back to
// DOS every paragraph of the program's block past the prefix and the
// resident part (4Ah), and goes on in ResidentRun: nothing of what is given
// back is read after. If DOS refuses to shrink the block, the run goes on
// all the same, in the full block. Never returns.
[[noreturn]] void EnterResident(void* resident, const void* draft, uint16_t size);

// 4400h: the device information word of the handle (bit 7 a device, and
// for a device bit 0 the console's input, bit 1 the console's output); 0,
// as for a file, when the handle is not open.
uint16_t HandleInformation(uint16_t handle);
inline uint16_t StandardOutputInformation() { return HandleInformation(1); }

// Interrupt 2Fh, AX = 1A00h: AL on return, FFh when a console driver that
// interprets escape sequences answers the installation check.
uint8_t ConsoleDriverCheck();

// ---------------------------------------------------------------------------
// The BIOS video services (interrupt 10h): AX, BX, CX and DX in, and as the
// BIOS leaves them out. The program uses 02h (set the cursor), 03h (read
// it), 06h (scroll a window up, 0 lines clears it), 08h (read the character
// and attribute at the cursor), 09h (write a character and attribute CX
// times from the cursor), 0Eh (teletype output) and 0Fh (the video mode,
// the columns and the active page). The number of rows is read from the BIOS
// data area (segment 40h).
struct VideoRegisters {
  uint16_t ax, bx, cx, dx;
};
void VideoService(VideoRegisters& registers);

// ---------------------------------------------------------------------------
// The keyboard service (interrupt 16h) as the keystroke feeder hooks it.

// The far address of the feeder's interrupt 16h entry. The entry serves
// functions 00h, 01h, 10h and 11h through FeederAnswer, and passes every
// other function on to the handler saved in the feeder's previous-handler
// pointer. When FeederAnswer asks it to (kFeederOut), the entry takes the
// feeder out of the keyboard vector itself: it writes the vector table with
// interrupts off and calls no DOS service, since DOS may be the caller.
// It runs with interrupts off throughout, however it is called (a handler in
// front of it may call it with them on), so that no tick enters it again
// while it uses its own stack.
FarPointer FeederEntryAddress();

// The far addresses of the Ctrl-C (interrupt 23h) and critical-error
// (interrupt 24h) entries that stand in front of the caller's handlers while
// the feeder is in. Both take the feeder out of the keyboard vector, the
// same way, before DOS can end the program: the Ctrl-C entry always, and
// then hands over to the handler in the prefix (offset 0Eh) untouched, which
// decides; the critical-error entry calls the handler in the prefix (offset
// 12h) and takes the feeder out when the answer ends the program (Abort, or
// an answer DOS does not allow for the error). DOS puts both vectors back
// from the prefix when the program ends, however it ends.
FarPointer BreakEntryAddress();
FarPointer CriticalErrorEntryAddress();

// The far address of the feeder's interrupt 21h entry, which stands in front
// of DOS while the feeder is in, so that the keys reach the programs that ask
// DOS whether a key waits (some DOSes answer that from the BIOS's buffer,
// without the keyboard service). It serves three functions and passes every
// other one on to PreviousDosHandler untouched:
//   0Bh         AL = FFh when the keyboard service's check reports a key,
//               else 00h;
//   06h, DL=FFh with a key reported, DOS's 07h reads it (DOS keeps the
//               second byte of an extended key for the next call, as 06h
//               does) and the zero flag is clear; else AL = 0, zero flag
//               set;
//   0Ch         the read function in AL goes on without the flush (01h,
//               06h, 07h, 08h or 0Ah, served as above or by DOS; any other
//               AL gives AL = 0): while keys are fed, a flush takes neither
//               them nor the keys typed meanwhile, which a DOS that flushes
//               through the keyboard service would all throw away.
// Every register but AL comes back as the caller gave it, and so do the
// direction and trap flags, whatever the keyboard handlers give back; the
// zero flag is the answer, and interrupts come back enabled.
FarPointer DosEntryAddress();

// 25h for each of the feeder's entries: the Ctrl-C entry (23h) and the
// critical-error entry (24h) first, then the interrupt 21h entry, and the
// keyboard entry (16h) last.
void PutFeederIn();

// Takes each hook out that is still the current handler of its vector:
// interrupt 16h back to PreviousHandler, interrupt 21h back to
// PreviousDosHandler, with interrupts off and without DOS, as the entries do
// when the keys run out, on a Ctrl-C and on a critical error. Each hook
// taken out clears its bit in HooksIn: a bit left set is a hook with another
// handler in front of it, which may pass requests on into it. Before the
// feeder went in (HooksIn 0) nothing is taken out: a vector that names an
// entry then comes from another run at the same address, with no way back
// known.
void TakeFeederOut();

// ---------------------------------------------------------------------------
// The expanded-memory manager (interrupt 67h).

uint8_t EmsGetStatus();                                 // 40h: AH, 0 = good
uint8_t EmsGetUnallocatedPageCount(uint16_t* pages);    // 42h: AH, BX pages

}  // namespace platform

// ---------------------------------------------------------------------------
// What the program provides to the platform: the code the platform calls and
// the data it reads. The platform includes nothing of the program; these
// declarations are its whole view of it.

// The program's main line: start-up, the action and the end (defined by the
// program, main/dispatch.cpp). The entry code calls it. Never returns.
[[noreturn]] void RunProgramMain();

// The resident part's main line, which EnterResident goes on in (defined by
// the program, system/runner.cpp).
extern "C" [[noreturn]] MAVO_ASM_INTERFACE void ResidentRun();

// The segment of the program's own environment block: start-up records it,
// the environment code updates it when the block moves, and a child program
// gets the block it names (defined by the program, env/variable.cpp). The
// simulated machine reads it to show the program's own variables.
extern uint16_t own_environment_segment;

// The keystroke feeder's work, called by the platform's interrupt 16h entry
// with the function number for the read (00h, 10h) and check (01h, 11h)
// functions (defined by the program, system/feeder.cpp). The low word of
// the result is the key code for AX; kFeederKey is set when a key is handed
// out or reported available (the check's zero flag is then clear).
// kFeederPassOn asks the entry to hand the request to PreviousHandler
// instead, untouched. kFeederOut asks the entry to take the feeder out of
// the keyboard vector before it answers: the key string holds no key any
// more.
enum : uint32_t { kFeederKey = 0x10000, kFeederPassOn = 0x20000, kFeederOut = 0x40000 };
extern "C" MAVO_ASM_INTERFACE uint32_t FeederAnswer(uint8_t function);

// The keyboard handler that was current when the feeder went in; 0000:0000
// until then. The feeder's interrupt entry jumps through it.
extern "C" platform::FarPointer PreviousHandler;

// The interrupt 21h handler that was current when the feeder went in; the
// feeder's interrupt 21h entry jumps through it.
extern "C" platform::FarPointer PreviousDosHandler;

// The hooks that are in: kKeyboardHookIn and kDosHookIn, set when the
// feeder goes in and cleared one by one as the hooks are taken out.
enum : uint8_t { kKeyboardHookIn = 1, kDosHookIn = 2 };
extern "C" uint8_t HooksIn;

#endif  // MAVO_PLATFORM_PLATFORM_H
