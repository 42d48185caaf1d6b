// The simulated DOS machine behind the host build: 1 MB of memory with a
// memory-control-block chain, the command interpreter's and the program's
// prefixes and environment blocks, interrupt vectors, console capture and
// termination that a test can observe.
//
// A test describes the machine with a Config, calls Reset, adjusts the
// machine's parts if it wants to, then Run()s the program once.
#ifndef MAVO_PLATFORM_SIM_SIM_H
#define MAVO_PLATFORM_SIM_SIM_H

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

// Thrown by Terminate: the program's end, with its return code.
struct Terminated {
  uint8_t code;
};
// Thrown when the program makes more platform calls than the run allows.
struct Runaway {};
// Thrown when the program has DOS load a file that is not a program: DOS
// loads any file without an executable header as a .COM image and jumps into
// it, and the machine runs the file's bytes as code.
struct Crashed {
  std::string path;
};

enum class Layout {
  // The interpreter's prefix is the block after the first memory control
  // block, its environment the block after that.
  kDos,
  // As DOSBox lays it out: the interpreter and its environment sit below the
  // first memory control block, and the block after the first is free.
  kDosBox,
  // As FreeDOS lays it out: a free block behind the first, then the
  // interpreter's prefix; its environment is the last block of memory. A
  // second interpreter names itself as its parent, as the first does.
  kFreeDos,
};

// What standard output is: a file (as when the batch file redirects it), or
// the console device with a driver that answers the installation check, a
// console that interprets escape sequences without answering it (DOSBox's),
// or a console that prints them as characters (a DOS without a driver).
enum class Console { kFile, kDriver, kInterprets, kPrints };

struct Config {
  Console console = Console::kFile;
  // The active video page.
  uint8_t video_page = 0;
  // The command tail text, without count byte and CR (0 to 126 bytes).
  std::string tail;
  // The count byte DOS stores; -1 means the tail's length.
  int tail_count = -1;
  Layout layout = Layout::kDos;
  // The interpreter's environment: entries and its block size.
  std::vector<std::string> master_entries = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"};
  uint16_t master_paragraphs = 0x20;
  // The interpreter's prefix holds 0 at offset 2Ch (kDos and kFreeDos
  // layouts; DOSBox has no control block behind its interpreter).
  bool interpreter_environment_word_zero = false;
  // A second interpreter between the first and the program, as COMMAND /C
  // starts one to run a batch file: its prefix names the first as its parent
  // (itself in the kFreeDos layout), its environment block holds the first
  // one's entries, or raw bytes, in a block of its own size.
  bool second_interpreter = false;
  uint16_t second_paragraphs = 0x10;
  std::vector<uint8_t> second_raw;
  bool use_second_raw = false;
  // An outer MAVO between the interpreter that runs the batch file and the
  // program, as SENDKEY starts one: the same image at offset 100h of its
  // prefix, its environment a copy of the interpreter's.
  bool outer_mavo = false;
  // Raw bytes for the master block instead of entries (written from offset
  // 0, the rest of the block zero).
  std::vector<uint8_t> master_raw;
  bool use_master_raw = false;
  // The program's own environment block as DOS builds it: the master's
  // entries, the terminating NUL and the trailer. Raw bytes replace it.
  std::vector<uint8_t> own_raw;
  bool use_own_raw = false;
  // Paragraphs of the own block beyond what its contents need.
  uint16_t own_slack_paragraphs = 0;
  // A block that DOS allocated right after the own environment (owned by
  // nobody in particular), which keeps the own block from growing in place.
  uint16_t blocker_paragraphs = 0;
  // Last paragraph of conventional memory (exclusive).
  uint16_t memory_top = 0xA000;
  uint64_t call_limit = 2000000;
};

struct RunResult {
  bool terminated = false;   // ended through Terminate
  bool runaway = false;      // stopped after too many platform calls
  bool crashed = false;      // ran a file that is not a program (Crashed)
  uint8_t exit_code = 0xFF;
  std::string output;        // every byte written with function 02h
};

// The text screen: 80 x 25 cells of character and attribute on each of eight
// pages at B800:0000, the cursors, the active page and the screen's shape in
// the BIOS data area.
constexpr int kScreenRows = 25, kScreenColumns = 80;
constexpr uint32_t kVideoMemory = 0xB8000;

// A recorded write into memory the program does not own.
struct WriteViolation {
  uint32_t address;
  uint8_t value;
};

class Machine {
 public:
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20);
  Config config;
  std::string output;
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
  // When set, the shrink to the resident part fails.
  bool fail_resident_shrink = false;
  // PeekByte / PeekWord reads of the linear range [watched_from, watched_to)
  // are counted, for tests that a walk stays inside its block.
  uint32_t watched_from = 0, watched_to = 0;
  int watched_reads = 0;

  uint16_t first_mcb = 0;
  uint16_t interpreter_psp = 0;
  uint16_t master_segment = 0;   // the first interpreter's environment block
  // The interpreter that runs the batch file and its environment block: the
  // second interpreter when there is one, otherwise the first.
  uint16_t caller_psp = 0;
  uint16_t caller_segment = 0;
  uint16_t outer_psp = 0;          // the outer MAVO, 0 when there is none
  uint16_t outer_environment = 0;
  uint16_t program_psp = 0;
  uint16_t program_environment = 0;
  uint16_t program_paragraphs = 0x0300;  // what the program keeps
  // The prefix and the resident part: what the program keeps while a child
  // runs.
  uint16_t resident_paragraphs = 0x0090;
  // Set once the program has shrunk to its resident part. The block's freed
  // paragraphs then hold the poison byte, the program's other globals too,
  // and every platform call that only code outside the resident part makes
  // is recorded here (by function name), unless a child program makes it.
  bool resident_only = false;
  int child_depth = 0;
  std::vector<std::string> outside_resident;
  uint16_t environment_at_shrink = 0;
  static constexpr uint8_t kPoison = 0xF4;
  void* transfer_area = nullptr;

  // Memory. Reset clears only the pages written since the last Reset, so
  // every write goes through At, SetWord, SetVector, Span or the platform's
  // pokes, which mark the pages they reach; reads may use memory directly.
  uint8_t& At(uint16_t segment, uint16_t offset) {
    uint32_t linear = Linear(segment, offset);
    Touch(linear, 1);
    return memory[linear];
  }
  // The bytes [linear, linear + count) for a host pointer that writes them;
  // they must not run past the end of memory.
  uint8_t* Span(uint32_t linear, uint32_t count) {
    Touch(linear, count);
    return &memory[linear];
  }
  void Touch(uint32_t linear, uint32_t count) {
    uint32_t last = (linear + count - 1) >> kPageShift;
    for (uint32_t page = linear >> kPageShift; page <= last && page < kPages; ++page) touched_pages[page] = 1;
    if (writable.count >= 0) ForgetWritableIfHeader(linear, count);
  }
  static constexpr uint32_t kPageShift = 12;
  static constexpr uint32_t kPages = (1u << 20) >> kPageShift;
  uint8_t touched_pages[kPages] = {};
  static uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
  }
  // Reads need no mark.
  uint8_t Byte(uint16_t segment, uint16_t offset) const { return memory[Linear(segment, offset)]; }
  uint16_t Word(uint16_t segment, uint16_t offset) const {
    return static_cast<uint16_t>(Byte(segment, offset) | (Byte(segment, static_cast<uint16_t>(offset + 1)) << 8));
  }
  void SetWord(uint16_t segment, uint16_t offset, uint16_t value) {
    At(segment, offset) = static_cast<uint8_t>(value);
    At(segment, offset + 1) = static_cast<uint8_t>(value >> 8);
  }
  // Whether the program may write this byte: it lies in a block the program
  // owns, or inside the first or the calling interpreter's environment.
  bool MayWrite(uint32_t linear) const;
  bool MayWriteByWalking(uint32_t linear) const;
  // What MayWrite knows from its last walk of the chain: the ranges the
  // program may write and the control blocks the walk read (where it stopped
  // too). A write to the signature, owner or size of one of those, or other
  // segments named here, and the next MayWrite walks again; count -1 means
  // walk again (or the chain was too long to keep).
  struct Writable {
    static constexpr int kMost = 32;
    struct Range {
      uint32_t start, end;
    } ranges[kMost + 2];
    uint16_t headers[kMost + 4];
    int count = -1, header_count = 0;
    uint32_t headers_start, headers_end;  // around every header's five bytes
    uint16_t first_mcb, program_psp, master_segment, caller_segment;
  };
  mutable Writable writable;
  void ForgetWritableIfHeader(uint32_t linear, uint32_t count) {
    if (linear >= writable.headers_end || linear + count <= writable.headers_start) return;
    for (int i = 0; i < writable.header_count; ++i) {
      uint32_t header = static_cast<uint32_t>(writable.headers[i]) << 4;
      if (linear < header + 5 && linear + count > header) {
        writable.count = -1;
        return;
      }
    }
  }

  // Memory control blocks.
  struct Block {
    uint16_t mcb;      // segment of the control block
    char signature;    // 'M' or 'Z'
    uint16_t owner;
    uint16_t size;     // paragraphs
  };
  std::vector<Block> Chain() const;  // walks the chain from first_mcb
  void WriteMcb(uint16_t mcb, char signature, uint16_t owner, uint16_t size);
  bool Allocate(uint16_t paragraphs, uint16_t owner, uint16_t* segment);
  bool Free(uint16_t segment);
  bool Resize(uint16_t segment, uint16_t paragraphs);

  // Environment blocks: the entries of the block at a segment, read up to its
  // terminating empty text or the block's end.
  std::vector<std::string> Entries(uint16_t segment) const;
  uint16_t BlockSize(uint16_t segment) const;  // paragraphs, from its MCB
  // The value of a variable in the first interpreter's / the calling
  // interpreter's / own environment ("" if absent; the name compared exactly
  // as stored).
  std::string MasterVariable(const std::string& name) const;
  std::string CallerVariable(const std::string& name) const;
  std::string OwnVariable(const std::string& name) const;
  // The segment the program currently names as its own environment.
  uint16_t OwnEnvironmentSegment() const;

  // Far addresses of host objects of the program (see FarAddress).
  std::vector<const void*> far_objects;
  const uint8_t* ResolveFar(platform::FarPointer pointer);
  // Interrupt vectors.
  platform::FarPointer Vector(uint8_t number) const;
  void SetVector(uint8_t number, platform::FarPointer handler);
};

Machine& machine();

// Every platform function counts itself here; past the run's limit the run
// stops with Runaway. The resident part's services count themselves with
// CountResidentCall; any other call made after the program has shrunk to its
// resident part is recorded as one made from outside it.
void CountCall(const char* function = __builtin_FUNCTION());
void CountResidentCall();

// Builds the machine for one run.
void Reset(const Config& config);
// Runs the program from start-up to termination.
RunResult Run();
// Reset and Run in one.
RunResult Run(const Config& config);
// Gives back all the heap the machine's parts hold for a run (the memory
// image stays), so that a run with Reset before and Release after leaves the
// heap as it found it: the fuzzer then knows without a second run that
// nothing leaked. Reset comes before the next Run.
void Release();
// A config with only the command tail set.
Config WithTail(const std::string& tail);

// Where the simulated BIOS keeps its keyboard handler.
constexpr platform::FarPointer kBiosKeyboard = {0xE82E, 0xF000};

// The keyboard service, interrupt 16h, as a program asks for it: goes through
// the current vector. For the check functions zero_flag tells whether no key
// is waiting.
uint16_t KeyboardService(uint8_t function, bool* zero_flag = nullptr);
// Keys waiting in the BIOS keyboard buffer (scan code high, character low).
std::vector<uint16_t>& BiosKeys();
// Puts the characters of a text into the BIOS buffer, without scan codes.
void TypeKeys(const std::string& text);
// A handler a test installs in the interrupt 16h chain, by its far address.
using KeyboardHandler = std::function<uint16_t(uint8_t function, bool* zero_flag)>;
void InstallKeyboardHandler(platform::FarPointer address, KeyboardHandler handler);
// The key reaches the BIOS buffer once the keyboard service has been asked
// request_count times since Reset: the next request finds it waiting.
void KeyArrivesAfter(uint64_t request_count, uint16_t key);
// Requests of the keyboard service since Reset.
uint64_t KeyboardRequests();

// ---------------------------------------------------------------------------
// Drives and files (platform/sim/files.cpp): which drives exist and their
// free space, a tree of DOS 8.3 entries per drive, the current drive and each
// drive's current directory. Test calls take full paths with a drive
// ("C:\\UTIL\\A.BAT"); names are stored in capitals. After Reset the drives
// A, B and C exist, C is current, each current directory is the root and
// there are no files.
namespace attribute {
constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolume = 0x08, kDirectory = 0x10,
                  kArchive = 0x20;
}

struct DriveSpace {
  uint16_t sectors_per_cluster = 4;
  uint16_t bytes_per_sector = 512;
  uint16_t available_clusters = 1000;
  uint16_t total_clusters = 2000;
};

class Files {
 public:
  // Adds a drive (an empty root), or gives an existing one new free space.
  void AddDrive(char letter, DriveSpace space = DriveSpace());
  // Directories on the way are made as needed.
  void AddFile(const std::string& path, uint32_t size, uint8_t attributes = attribute::kArchive);
  void AddDirectory(const std::string& path, uint8_t attributes = attribute::kDirectory);
  // The same, false instead of an exception for a path the tree cannot take
  // (no such drive, a file in the way, already there, not an 8.3 name); the
  // directories made on the way stay.
  bool TryAddFile(const std::string& path, uint32_t size, uint8_t attributes = attribute::kArchive);
  bool TryAddDirectory(const std::string& path, uint8_t attributes = attribute::kDirectory);
  void SetCurrentDrive(char letter);
  // "C:\\UTIL\\BIN" makes UTIL\BIN drive C's current directory; "C:\\" its root.
  void SetCurrentDirectory(const std::string& path);
  char CurrentDriveLetter() const;
  // As function 47h gives it: no drive, no leading backslash, "" for the root.
  std::string CurrentDirectory(char letter) const;

  // Whether the path (resolved as DOS does, no wildcards) names a file.
  bool IsFile(const std::string& path) const;

  // Every pattern passed to function 4Eh, in order, and the 4Fh calls.
  std::vector<std::string> searched;
  int find_next_calls = 0;
};
Files& files();
// A path part in the form DOS compares and stores names in: capitals, the
// name cut to 8 characters and the extension to 3, as the file search reads
// a pattern ("COMMAND COM .com" names COMMAND.COM).
std::string ShortName(const std::string& part);

// ---------------------------------------------------------------------------
// The expanded-memory manager (platform/sim/ems.cpp). After Reset a working
// manager is installed with 64 free pages.
class ExpandedMemory {
 public:
  // Puts the driver's name and the interrupt 67h vector in place, or takes
  // them away (the vector then holds 0000:0000).
  void Install();
  void Remove();
  bool installed = false;
  uint8_t status = 0;             // what function 40h gives in AH
  uint8_t page_count_status = 0;  // what function 42h gives in AH
  uint16_t free_pages = 64;
  // Interrupt 67h calls, and those made while no manager was installed.
  int calls = 0;
  int calls_without_manager = 0;
};
ExpandedMemory& ems();

// The clock (platform/sim/clock.cpp) from now on; it then runs on by a
// hundredth of a second with every time reading.
void SetClock(const platform::Date& date, uint8_t hour, uint8_t minute, uint8_t second);
// How far the clock runs on with every time reading (1 after Reset).
void SetClockStep(uint32_t hundredths_per_reading);
// The seconds field of the next time readings, one value per reading; after
// them the clock's own seconds again.
void ScriptSeconds(const std::vector<uint8_t>& seconds);
// Time readings (function 2Ch) since Reset.
uint64_t TimeReadings();

// ---------------------------------------------------------------------------
// Program execution (platform/sim/programs.cpp). Function 4Bh runs a program
// that a test has put at the full path the call's path leads to (resolved
// against the current drive and directory, letter case ignored). A path that
// leads to a file of the file system that is no program (a batch file, a
// text) is loaded and run as code, as DOS does: the run ends in Crashed.
// Any other path fails.
struct Execution {
  std::string path;               // as the program passed it
  uint16_t environment = 0;       // the parameter block's environment word
  std::vector<uint8_t> tail;      // count byte, text and CR (128 bytes at most)
  std::vector<uint8_t> fcb1, fcb2;  // 37 bytes each
  bool ran = false;
};
// A child program: runs while the program waits in function 4Bh, and may ask
// the keyboard service for keys through KeyboardService.
using Child = std::function<void(const Execution&)>;

class Programs {
 public:
  // A program at a full path ("C:\\DOS\\EDIT.COM"); without a child it runs
  // and ends at once. Its file appears in the file system too, when its drive
  // exists.
  void Add(const std::string& path, Child child = nullptr);
  // A file with an executable header that DOS refuses to load: it is there
  // for the file search, and program execution fails for it.
  void AddDamaged(const std::string& path);
  // Every call of function 4Bh, in order, whether it ran or not.
  std::vector<Execution> executions;
};
Programs& programs();

// ---------------------------------------------------------------------------
// The screen (platform/sim/screen.cpp). Rows and columns count from 0; the
// cell is character + 256 * attribute, on the active page.
uint16_t Cell(int row, int column);
// The characters of a row.
std::string ScreenRow(int row);
// The cursor of the active page: row * 256 + column.
uint16_t CursorPosition();
void SetCursorPosition(int row, int column);
// Fills the active page with the character and attribute.
void FillScreen(char character, uint8_t attribute);
// What the console does with a byte DOS writes where it prints escape
// sequences: the BIOS teletype (the character's cell keeps its attribute;
// a new line at the bottom comes in grey on black).
void Teletype(uint8_t character);

// Each part of the machine that keeps its own state resets it here; Reset
// calls them all after the memory is laid out.
void ResetKeyboard();
void ResetClock();
void ResetFiles();
void ResetPrograms();
void ResetExpandedMemory();
void ResetScreen();
// And gives back its heap for Release.
void ReleaseKeyboard();
void ReleaseClock();
void ReleaseFiles();
void ReleasePrograms();

}  // namespace sim

#endif  // MAVO_PLATFORM_SIM_SIM_H
