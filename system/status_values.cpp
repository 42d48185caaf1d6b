#include "system/status_values.h"

#include "env/variable.h"
#include "arguments/arguments.h"
#include "platform/platform.h"
#include "system/search.h"
#include "text/decimal.h"
#include "text/text.h"

namespace {

// By the day of the week that DOS reports, 0 = Sunday.
// Each name without its "DAY".
const char kDayNames[7][7] = {"SUN", "MON", "TUES", "WEDNES", "THURS", "FRI", "SATUR"};

// An expanded-memory manager is a device driver; this is the name in its
// device header, at offset 0Ah of the segment its interrupt vector names.
const char kManagerName[] = "EMMXXXX0";
const uint8_t kManagerVector = 0x67;
const uint8_t kNoManager = 0x80;
const uint8_t kPageShift = 14;  // 16384-byte pages

// The clock as the values read it: one reading of the date and one of the
// time, at the first value that needs the clock, serve every value of the
// run. Read one call each, the values of one run could come from both sides
// of midnight or of the turn of a minute (31 with January, 10:00 for 10:59).
// The date's year is 0 before it is read.
struct Clock {
  platform::Date date;
  platform::Time time;
};
MAVO_STATE Clock clock;

const Clock& ReadClock() {
  Clock& c = clock;
  if (c.date.year == 0) {
    c.date = platform::GetDate();
    c.time = platform::GetTime();
  }
  return c;
}

// A component by where it lies in the clock: the year's word, or the byte of
// any other.
enum : uint8_t {
  kYear = __builtin_offsetof(Clock, date.year),
  kMonth = __builtin_offsetof(Clock, date.month),
  kDay = __builtin_offsetof(Clock, date.day),
  kDayOfWeek = __builtin_offsetof(Clock, date.day_of_week),
  kHour = __builtin_offsetof(Clock, time.hour),
  kMinute = __builtin_offsetof(Clock, time.minute),
  kSecond = __builtin_offsetof(Clock, time.second),
};

#define MAVO_STATUS_COMPONENT(word, store, component) component,
const uint8_t kComponents[] = {MAVO_STATUS_VALUES(MAVO_STATUS_COMPONENT)};

// DISKSPACE and FILESIZE run their query on argument 2, in place. Without
// one FILESIZE totals the current directory's "*.*"; for DISKSPACE that text
// names no drive, so it measures the default drive, as for an empty text.
void StoreQuery(void (*query)(const char*, char*), char* text) {
  CopyText(text, IsEmptyArgument(2) ? "*.*" : Argument(2));
  query(text, text);
}

}  // namespace

MAVO_STATE uint8_t status_entry;

void StoreDir(char* text) {
  text[0] = '\\';
  // DOS gives the path without drive and leading backslash, "" for the root.
  // The root's path is that one backslash; any other ends in one.
  platform::GetCurrentDirectory(0, text + 1);
  if (text[1] == 0) return;
  char* end = text + 1 + TextLength(text + 1);
  end[0] = '\\';
  end[1] = 0;
}

// A date or time component goes through the status word, as plain digits;
// the day of the week as its name.
void StoreClock(char* text) {
  const Clock& c = ReadClock();
  uint8_t component = kComponents[status_entry];
  StatusWord = component == kYear ? c.date.year : reinterpret_cast<const uint8_t*>(&c)[component];
  if (component == kDayOfWeek) {
    CopyText(CopyText(text, kDayNames[StatusWord]), "DAY");
  } else {
    FormatStatusWord(text);
  }
}

void StoreDisk(char* text) {
  text[0] = static_cast<char>('A' + platform::GetCurrentDisk());
  text[1] = ':';
  text[2] = 0;
}

void StoreDiskSpace(char* text) { StoreQuery(QueryFreeSpace, text); }

void StoreEmmFree(char* text) { QueryEmsFree(text); }

void StoreEmmStatus(char* text) {
  QueryEmsStatus();
  text[0] = StatusWord != 0 ? 'F' : 'T';
  text[1] = 0;
}

void StoreFileSize(char* text) { StoreQuery(SumFileSizes, text); }

void QueryFreeSpace(const char* drive_text, char* destination) {
  // A text that begins with a letter and a colon names that drive (A = 1),
  // whatever path follows; any other is the default drive, 0.
  uint8_t drive = 0;
  uint8_t letter = static_cast<uint8_t>((drive_text[0] & 0xDF) - 'A');
  if (letter < 26 && drive_text[1] == ':') drive = static_cast<uint8_t>(letter + 1);
  platform::DiskFree space = platform::GetDiskFreeSpace(drive);
  uint32_t bytes = 0;
  if (space.sectors_per_cluster != 0xFFFF) {
    // The product in unsigned arithmetic: as int it could overflow.
    uint16_t cluster = static_cast<uint16_t>(static_cast<uint32_t>(space.sectors_per_cluster) * space.bytes_per_sector);
    bytes = static_cast<uint32_t>(cluster) * space.available_clusters;
  }
  FormatDecimal(static_cast<int32_t>(bytes), destination);
}

void QueryEmsStatus() {
  uint16_t segment = platform::GetInterruptVector(kManagerVector).segment;
  StatusWord = kNoManager;
  for (uint8_t i = 0; i < 8; ++i)
    if (platform::PeekByte(segment, static_cast<uint16_t>(0x0A + i)) != static_cast<uint8_t>(kManagerName[i])) return;
  StatusWord = platform::EmsGetStatus();
}

void QueryEmsFree(char* destination) {
  uint16_t pages = 0;
  QueryEmsStatus();
  if (StatusWord == 0) {
    uint8_t status = platform::EmsGetUnallocatedPageCount(&pages);
    if (status != 0) {
      StatusWord = status;
      pages = 0;
    }
  }
  FormatDecimal(static_cast<int32_t>(static_cast<uint32_t>(pages) << kPageShift), destination);
}
