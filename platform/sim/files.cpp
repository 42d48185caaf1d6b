// The simulated drives and file system: which drives exist and how much room
// they have, a directory tree of 8.3 entries per drive, the current drive and
// a current directory per drive, and the find-first / find-next search.
//
// The search keeps everything it needs to go on in the 21 reserved bytes at
// the start of the transfer area, as DOS does, so a program that copies the
// area away and back later resumes its search where it stood:
//   00h      drive number, 1 = A; 0 when no search can go on
//   01h-0Bh  the name template, 8 + 3 characters, "?" for any character
//   0Ch      the search attributes
//   0Dh-0Eh  the directory being searched (an entry number)
//   0Fh-10h  the next position in that directory
#include <string.h>

#include <algorithm>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/sim.h"

namespace sim {

namespace {

struct Entry {
  char name[11];       // 8 + 3 characters, blank-filled, capitals
  uint8_t attributes;
  uint32_t size;
  int parent;          // -1 for a root directory
  // A directory's entries in the order they were made, linked through
  // next_sibling; -1 ends the list.
  int first_child = -1, last_child = -1, next_sibling = -1;
};

struct Drive {
  bool exists = false;
  DriveSpace space;
  int root = -1;
  int current = -1;    // current directory
};

Files the_files;
std::vector<Entry> entries;
Drive drives[26];
uint8_t current_drive;  // 0 = A

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

// A name in the 8 + 3 form that DOS's search compares with, as function 4Eh
// builds it from a pattern: letters in capitals, blanks after a short name or
// extension, "*" standing for "?" to the end of its field, and characters past
// a field's end ignored.
void ToTemplate(std::string_view text, char out[11]) {
  memset(out, ' ', 11);
  size_t p = 0;
  for (int field = 0; field < 2; ++field) {
    int start = field == 0 ? 0 : 8, end = field == 0 ? 8 : 11;
    int i = start;
    while (p < text.size() && text[p] != '.') {
      char c = text[p++];
      if (c == '*') {
        while (i < end) out[i++] = '?';
      } else if (i < end) {
        out[i++] = Upper(c);
      }
    }
    if (p < text.size()) ++p;  // the dot
  }
}

bool Matches(const char pattern[11], const char name[11]) {
  for (int i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

// The name as DOS hands it out: up to 8 characters, a dot only when there is
// an extension, up to 3 more.
std::string DisplayName(const char name[11]) {
  std::string text;
  for (int i = 0; i < 8 && name[i] != ' '; ++i) text.push_back(name[i]);
  if (name[8] != ' ') {
    text.push_back('.');
    for (int i = 8; i < 11 && name[i] != ' '; ++i) text.push_back(name[i]);
  }
  return text;
}

int NewEntry(const char name[11], uint8_t attributes, uint32_t size, int parent) {
  Entry entry;
  memcpy(entry.name, name, 11);
  entry.attributes = attributes;
  entry.size = size;
  entry.parent = parent;
  entries.push_back(entry);
  int id = static_cast<int>(entries.size() - 1);
  if (parent >= 0) {
    Entry& directory = entries[parent];
    if (directory.last_child < 0)
      directory.first_child = id;
    else
      entries[directory.last_child].next_sibling = id;
    directory.last_child = id;
  }
  return id;
}

// Compared here, not by memcmp: the fuzzer watches every memcmp for words to
// try, and the machine's own names are none of the program's.
bool SameName(const char a[11], const char b[11]) {
  for (int i = 0; i < 11; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool IsDirectory(int id) { return entries[id].parent < 0 || (entries[id].attributes & attribute::kDirectory); }

int FindChild(int directory, const char name[11]) {
  for (int child = entries[directory].first_child; child >= 0; child = entries[child].next_sibling)
    if (SameName(entries[child].name, name)) return child;
  return -1;
}

// The one reading of a path that the file system, the test-facing calls and
// program execution share. The start: the drive letter the path names (in
// capitals, whatever character it is) or the current drive's, and whether
// it starts at the root; gives where its first part starts.
size_t PathStart(std::string_view path, char* letter, bool* from_root) {
  size_t p = 0;
  *letter = static_cast<char>('A' + current_drive);
  if (path.size() >= 2 && path[1] == ':') {
    *letter = Upper(path[0]);
    p = 2;
  }
  *from_root = p < path.size() && path[p] == '\\';
  return *from_root ? p + 1 : p;
}

// Then its parts between backslashes, from *p on: gives the next one and
// moves *p past it and its backslash; false for the last part, the name,
// which no backslash follows (empty after a closing backslash). *p is then
// one past the end.
bool NextPart(std::string_view path, size_t* p, std::string_view* part) {
  size_t slash = std::min(path.find('\\', *p), path.size());
  *part = path.substr(*p, slash - *p);
  *p = slash + 1;
  return slash < path.size();
}

int DriveIndex(char letter) { return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1; }

// Walks the directory part of a path the way DOS does: from the root after a
// leading backslash, otherwise from the drive's current directory; "." and
// ".." as DOS knows them. Gives the directory and the name part after the
// last backslash, or false for a drive or directory that does not exist.
bool Walk(std::string_view path, int* drive, int* directory, std::string_view* name) {
  char letter;
  bool from_root;
  size_t p = PathStart(path, &letter, &from_root);
  *drive = DriveIndex(letter);
  if (*drive < 0 || !drives[*drive].exists) return false;
  int at = from_root ? drives[*drive].root : drives[*drive].current;
  std::string_view part;
  while (NextPart(path, &p, &part)) {
    if (part == ".") continue;
    if (part == "..") {
      if (entries[at].parent < 0) return false;
      at = entries[at].parent;
      continue;
    }
    if (part.empty() || part.find_first_of("?*") != std::string_view::npos) return false;
    char key[11];
    ToTemplate(part, key);
    int child = FindChild(at, key);
    if (child < 0 || !IsDirectory(child)) return false;
    at = child;
  }
  *directory = at;
  *name = part;
  return true;
}

// For the test-facing calls: a full path that must name something sensible.
[[noreturn]] void Refuse(const std::string& what, const std::string& path) {
  throw std::invalid_argument("sim::files(): " + what + ": " + path);
}

// Why a test-facing call cannot do what it asks for; nullptr when it can.
using Refusal = const char*;

Refusal CheckName(std::string_view name) {
  size_t dot = name.find('.');
  size_t base = std::min(dot, name.size());
  size_t extension = dot == std::string_view::npos ? 0 : name.size() - dot - 1;
  if (base == 0 || base > 8 || extension > 3 ||
      (dot != std::string_view::npos && name.find('.', dot + 1) != std::string_view::npos) ||
      name.find_first_of("?* \\:") != std::string_view::npos)
    return "not an 8.3 name";
  return nullptr;
}

// Creates the directories on the way to the last part of a full path and
// gives the directory that is to hold it, and where that part starts; with
// all_directories every part is a directory on the way.
Refusal MakeParents(std::string_view path, bool all_directories, int* directory, size_t* name) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return "not a full path";
  char letter;
  bool from_root;
  size_t p = PathStart(path, &letter, &from_root);
  int drive = DriveIndex(letter);
  if (drive < 0 || !drives[drive].exists) return "no such drive";
  int at = drives[drive].root;
  for (;;) {
    size_t start = p;
    std::string_view part;
    bool more = NextPart(path, &p, &part);
    if (!more && !all_directories) {
      p = start;
      break;
    }
    if (Refusal refusal = CheckName(part)) return refusal;
    char key[11];
    ToTemplate(part, key);
    int child = FindChild(at, key);
    if (child < 0) child = NewEntry(key, attribute::kDirectory, 0, at);
    if (!IsDirectory(child)) return "a file stands in the way";
    at = child;
    if (!more) break;
  }
  *directory = at;
  *name = p;
  return nullptr;
}

Refusal AddFileAt(const std::string& path, uint32_t size, uint8_t attributes) {
  int directory;
  size_t start;
  if (Refusal refusal = MakeParents(path, false, &directory, &start)) return refusal;
  std::string_view name = std::string_view(path).substr(start);
  if (Refusal refusal = CheckName(name)) return refusal;
  char key[11];
  ToTemplate(name, key);
  if (FindChild(directory, key) >= 0) return "already there";
  NewEntry(key, static_cast<uint8_t>(attributes & ~attribute::kDirectory), size, directory);
  return nullptr;
}

Refusal AddDirectoryAt(const std::string& path, uint8_t attributes) {
  // Every part of the path is a directory on the way, made when it is
  // missing.
  int directory;
  size_t start;
  if (Refusal refusal = MakeParents(path, true, &directory, &start)) return refusal;
  if (entries[directory].parent < 0) return "a root directory is always there";
  entries[directory].attributes = static_cast<uint8_t>(attributes | attribute::kDirectory);
  return nullptr;
}

uint8_t* TransferArea() {
  Machine& m = machine();
  // DOS's own default transfer area is the prefix's command tail area.
  if (!m.transfer_area) return m.Span(Machine::Linear(m.program_psp, dos::kPrefixCommandTail), 0x80);
  return static_cast<uint8_t*>(m.transfer_area);
}

void PutWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// Goes on from the position the transfer area holds and fills in the next
// entry that matches; false, with the search ended, when none is left.
bool Continue() {
  uint8_t* area = TransferArea();
  int drive = area[0] - 1;
  size_t directory = GetWord(area + 0x0D);
  if (drive < 0 || drive >= 26 || !drives[drive].exists || directory >= entries.size() ||
      !IsDirectory(static_cast<int>(directory))) {
    area[0] = 0;
    return false;
  }
  uint8_t searching = area[0x0C];
  size_t index = 0;
  int child = entries[directory].first_child;
  for (size_t start = GetWord(area + 0x0F); child >= 0 && index < start; child = entries[child].next_sibling) ++index;
  for (; child >= 0; child = entries[child].next_sibling, ++index) {
    const Entry& entry = entries[child];
    // Hidden, system, directory and volume entries only when asked for.
    uint8_t special = entry.attributes & (attribute::kHidden | attribute::kSystem | attribute::kDirectory |
                                          attribute::kVolume);
    if ((special & ~searching) != 0 || !Matches(reinterpret_cast<const char*>(area + 1), entry.name)) continue;
    PutWord(area + 0x0F, static_cast<uint16_t>(index + 1));
    area[0x15] = entry.attributes;
    PutWord(area + 0x16, 0);
    PutWord(area + 0x18, 0);
    for (int i = 0; i < 4; ++i) area[0x1A + i] = static_cast<uint8_t>(entry.size >> (8 * i));
    std::string name = DisplayName(entry.name);
    memset(area + 0x1E, 0, 13);
    memcpy(area + 0x1E, name.data(), name.size());
    return true;
  }
  PutWord(area + 0x0F, static_cast<uint16_t>(index));
  return false;
}

}  // namespace

Files& files() { return the_files; }

std::string ShortName(const std::string& part) {
  char key[11];
  ToTemplate(part, key);
  return DisplayName(key);
}

std::string FullPath(const std::string& path) {
  std::string text;
  for (char c : path) text.push_back(Upper(c));
  char drive;
  bool from_root;
  size_t p = PathStart(text, &drive, &from_root);
  std::vector<std::string> parts;
  std::string_view part;
  if (!from_root) {
    std::string current = the_files.CurrentDirectory(drive);
    size_t q = 0;
    for (bool more = !current.empty(); more;) {
      more = NextPart(current, &q, &part);
      parts.emplace_back(part);
    }
  }
  for (bool more = true; more;) {
    more = NextPart(text, &p, &part);
    if (part == "..") {
      if (parts.empty()) return "";
      parts.pop_back();
    } else if (part.empty() && more) {
      return "";  // two backslashes in a row
    } else if (part != ".") {
      parts.push_back(ShortName(std::string(part)));
    }
  }
  std::string full(1, drive);
  full += ":";
  for (const std::string& part : parts) full += "\\" + part;
  return full;
}

void ResetFiles() {
  the_files = Files();
  entries.clear();
  entries.reserve(64);
  for (Drive& drive : drives) drive = Drive();
  files().AddDrive('A', DriveSpace{1, 512, 713, 2847});
  files().AddDrive('B', DriveSpace{1, 512, 713, 2847});
  files().AddDrive('C');
  current_drive = 2;
}

void ReleaseFiles() {
  the_files = Files();
  std::vector<Entry>().swap(entries);
}

void Files::AddDrive(char letter, DriveSpace space) {
  int drive = Upper(letter) - 'A';
  if (drive < 0 || drive >= 26) Refuse("no such drive letter", std::string(1, letter));
  if (!drives[drive].exists) {
    char blank[11];
    memset(blank, ' ', 11);
    drives[drive].root = drives[drive].current = NewEntry(blank, attribute::kDirectory, 0, -1);
    drives[drive].exists = true;
  }
  drives[drive].space = space;
}

void Files::AddFile(const std::string& path, uint32_t size, uint8_t attributes) {
  if (Refusal refusal = AddFileAt(path, size, attributes)) Refuse(refusal, path);
}

void Files::AddDirectory(const std::string& path, uint8_t attributes) {
  if (Refusal refusal = AddDirectoryAt(path, attributes)) Refuse(refusal, path);
}

bool Files::TryAddFile(const std::string& path, uint32_t size, uint8_t attributes) {
  return AddFileAt(path, size, attributes) == nullptr;
}

bool Files::TryAddDirectory(const std::string& path, uint8_t attributes) {
  return AddDirectoryAt(path, attributes) == nullptr;
}

bool Files::IsFile(const std::string& path) const {
  int drive, directory;
  std::string_view name;
  if (!Walk(path, &drive, &directory, &name) || name.empty() || name.find_first_of("?*") != std::string_view::npos)
    return false;
  char key[11];
  ToTemplate(name, key);
  int child = FindChild(directory, key);
  return child >= 0 && !IsDirectory(child);
}

void Files::SetCurrentDrive(char letter) {
  int drive = Upper(letter) - 'A';
  if (drive < 0 || drive >= 26 || !drives[drive].exists) Refuse("no such drive", std::string(1, letter));
  current_drive = static_cast<uint8_t>(drive);
}

void Files::SetCurrentDirectory(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') Refuse("not a full path", path);
  int drive, directory;
  std::string_view name;
  std::string full = path.back() == '\\' ? path : path + "\\";
  if (full.size() > 3 + 64 || !Walk(full, &drive, &directory, &name)) Refuse("no such directory", path);
  drives[drive].current = directory;
}

char Files::CurrentDriveLetter() const { return static_cast<char>('A' + current_drive); }

std::string Files::CurrentDirectory(char letter) const {
  int drive = Upper(letter) - 'A';
  std::string path;
  if (drive < 0 || drive >= 26 || !drives[drive].exists) return path;
  for (int at = drives[drive].current; entries[at].parent >= 0; at = entries[at].parent)
    path = DisplayName(entries[at].name) + (path.empty() ? "" : "\\" + path);
  return path;
}

}  // namespace sim

namespace platform {

void SelectDisk(uint8_t drive) {
  sim::CountCall();
  if (drive < 26 && sim::drives[drive].exists) sim::current_drive = drive;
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
  int index = drive == 0 ? sim::current_drive : drive - 1;
  // A drive that does not exist: only AX (FFFFh) is defined.
  if (index >= 26 || !sim::drives[index].exists) return DiskFree{0xFFFF, sim::Scrambled(), sim::Scrambled(), sim::Scrambled()};
  const sim::DriveSpace& space = sim::drives[index].space;
  return DiskFree{space.sectors_per_cluster, space.available_clusters, space.bytes_per_sector, space.total_clusters};
}

bool GetCurrentDirectory(uint8_t drive, char* buffer) {
  sim::CountCall();
  int index = drive == 0 ? sim::current_drive : drive - 1;
  if (index >= 26 || !sim::drives[index].exists) return false;
  std::string path = sim::files().CurrentDirectory(static_cast<char>('A' + index));
  if (path.size() > 63) path.resize(63);  // DOS never keeps a longer one
  memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

bool FindFirstFile(const char* pattern, uint16_t attributes) {
  sim::CountCall();
  sim::files().searched.push_back(pattern);
  uint8_t* area = sim::TransferArea();
  int drive, directory;
  std::string_view name;
  if (!sim::Walk(pattern, &drive, &directory, &name)) {
    area[0] = 0;
    return false;
  }
  area[0] = static_cast<uint8_t>(drive + 1);
  sim::ToTemplate(name, reinterpret_cast<char*>(area + 1));
  area[0x0C] = static_cast<uint8_t>(attributes);
  sim::PutWord(area + 0x0D, static_cast<uint16_t>(directory));
  sim::PutWord(area + 0x0F, 0);
  // An empty name part matches nothing: there is no entry with a blank name.
  return sim::Continue();
}

bool FindNextFile() {
  sim::CountCall();
  ++sim::files().find_next_calls;
  return sim::Continue();
}

}  // namespace platform
