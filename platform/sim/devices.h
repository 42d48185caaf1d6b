// The devices of the simulated machine and what a test does with them: the
// keyboard (platform/sim/keyboard.cpp), the drives and files (files.cpp),
// the expanded-memory manager (ems.cpp), the clock (clock.cpp), program
// execution (programs.cpp) and the text screen (screen.cpp).
#ifndef MAVO_PLATFORM_SIM_DEVICES_H
#define MAVO_PLATFORM_SIM_DEVICES_H

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

// The text screen: 80 x 25 cells of character and attribute on each of eight
// pages at B800:0000, the cursors, the active page and the screen's shape in
// the BIOS data area.
constexpr int kScreenRows = 25, kScreenColumns = 80;
constexpr uint32_t kVideoMemory = 0xB8000;

// Where the simulated BIOS keeps its keyboard handler.
constexpr platform::FarPointer kBiosKeyboard = {0xE82E, 0xF000};
// The interpreter's Ctrl-C and critical-error handlers, which DOS copies
// into the program's prefix (offsets 0Eh and 12h) when it starts the
// program and puts back from there when the program ends.
constexpr platform::FarPointer kInterpreterBreak = {0x0120, 0x0112};
constexpr platform::FarPointer kInterpreterCriticalError = {0x0140, 0x0112};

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
// DOS function 0Ch's flush as a child calls it, the way FreeDOS does it:
// checks and reads through the keyboard service until a check reports no
// key. With the feeder's interrupt 21h entry current it goes through the
// entry, which leaves the flush out.
void FlushKeyboard();
// What the feeder's entries do when the keys run out: each hook that is
// still the current handler of its vector (16h, 21h) goes out, and its bit
// of HooksIn with it; returns HooksIn. A child's DOS calls do not go
// through the interrupt 21h vector here: the hook is only put in and taken
// out.
uint8_t TakeHooksOut();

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
// The full path DOS makes of a path: drive, the drive's current directory
// when the path does not start at the root, "." and ".." taken out, each
// part in its 8.3 form, as the file search finds it; from the text alone, so
// that it serves paths on drives and in directories that do not exist.
// Empty for a path that leads nowhere (above the root, two backslashes in a
// row). The file system's own walk reads paths the same way.
std::string FullPath(const std::string& path);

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
  // It ends with the return code, which function 4Dh then gives.
  void Add(const std::string& path, Child child = nullptr, uint8_t return_code = 0);
  // A file with an executable header that DOS refuses to load: it is there
  // for the file search, and program execution fails for it.
  void AddDamaged(const std::string& path);
  // Every call of function 4Bh, in order, whether it ran or not.
  std::vector<Execution> executions;
  // What function 4Dh gives: the return code of the program that ran last
  // (0 before any).
  uint8_t last_return_code = 0;
  // A child that decides its return code while it runs (one that stands for
  // a whole program elsewhere) sets it here; it then counts instead of the
  // code the program was added with, for that run only.
  int child_return_code = -1;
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

#endif  // MAVO_PLATFORM_SIM_DEVICES_H
