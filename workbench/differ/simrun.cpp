// The host side of the differential runs: one MAVO call after another over
// the simulated DOS (the machine the unit tests and fuzzers use), with the
// screen, the cursor and MAVO's colour record in the BIOS data area carried
// from one call to the next, as a real machine keeps them. The batch
// interpreter around it (workbench/differ/interp.py) sends requests on standard
// input and reads the answers on standard output, one line each:
//
//   layout dosbox|freedos        how the next calls lay out the interpreter
//   env HEX                      an entry of the first interpreter's block
//   second HEX                   an entry of a second interpreter's block,
//                                  which then runs the batch file (COMMAND
//                                  /C); `second -` for one with no entries
//   cwd HEX                      the current directory (C:\D1)
//   file HEX SIZE                a file of drive C:
//   dir HEX                      a directory of drive C:
//   keys HEX                     what the redirected standard input holds
//                                  for the next call
//   state HEX                    the screen, cursors and colour record the
//                                  next call starts from (a child's: those
//                                  of its parent's machine at that moment)
//   outer                        the next call is SENDKEY's child: an outer
//                                  MAVO between it and its interpreter
//   remote                       the next call's keyboard service is its
//                                  parent's: each request goes out as
//                                  `key F` and waits for `key AX ZF`
//   run file|console HEX         runs MAVO with the tail; answers
//                                  ran CODE | runaway | crashed
//                                  env HEX ... (the first block after the
//                                  call), second HEX ... (the second's)
//                                  output HEX (what went to standard output)
//                                  faults N (video requests and writes the
//                                  machine refused)
//                                  state HEX (the screen after the call)
//                                  end
//                                while it runs, a program that MAVO starts
//                                (SENDKEY) is the caller's to run: simrun
//                                writes `exec PATH TAIL`, `state HEX` and
//                                `end`, then serves the caller until `done`:
//     key F                        the keyboard service of this machine,
//                                    the feeder in front: answers key AX ZF
//     state                        answers state HEX and end
//     kept HEX                     the screen and cursors as the child
//                                    left them
//     echo HEX, cls                as below, on this machine's screen
//     env HEX, second HEX|-        the entries of the first and the
//                                    calling interpreter's blocks now
//     done CODE                    the child ended with the code
//   echo HEX                     DOS's own console output of the bytes
//   cls                          the interpreter's CLS: blank, grey on black
//   screen                       answers screen HEX (4000 bytes) and end
//   fresh                        a new machine: blank screen, no record
//
// Texts go as hexadecimal so that any byte passes. Requests before a run
// apply to that run only.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    text.push_back(kDigits[c >> 4]);
    text.push_back(kDigits[c & 15]);
  }
  return text;
}

std::string Unhex(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

constexpr uint32_t kScreenBytes = sim::kScreenRows * sim::kScreenColumns * 2;
// The BIOS data area's bytes that outlast a program: the cursors of the
// pages (0450h) and the intra-application area (04F0h, MAVO's colour record).
constexpr uint32_t kCursors = 0x450, kCursorBytes = 16;
constexpr uint32_t kRecord = 0x4F0, kRecordBytes = 16;

struct Kept {
  std::vector<uint8_t> screen, cursors, record;
};

std::string HexKept(const Kept& kept) {
  std::string bytes(kept.screen.begin(), kept.screen.end());
  bytes.append(kept.cursors.begin(), kept.cursors.end());
  bytes.append(kept.record.begin(), kept.record.end());
  return Hex(bytes);
}

Kept UnhexKept(const std::string& text) {
  std::string bytes = Unhex(text);
  Kept kept;
  kept.screen.assign(bytes.begin(), bytes.begin() + kScreenBytes);
  kept.cursors.assign(bytes.begin() + kScreenBytes, bytes.begin() + kScreenBytes + kCursorBytes);
  kept.record.assign(bytes.begin() + kScreenBytes + kCursorBytes, bytes.end());
  return kept;
}

Kept Fresh() {
  Kept kept;
  kept.screen.resize(kScreenBytes);
  for (uint32_t i = 0; i < kScreenBytes; i += 2) {
    kept.screen[i] = ' ';
    kept.screen[i + 1] = 0x07;
  }
  kept.cursors.assign(kCursorBytes, 0);
  kept.record.assign(kRecordBytes, 0);
  return kept;
}

void Save(Kept& kept) {
  const std::vector<uint8_t>& memory = sim::machine().memory;
  kept.screen.assign(memory.begin() + sim::kVideoMemory, memory.begin() + sim::kVideoMemory + kScreenBytes);
  kept.cursors.assign(memory.begin() + kCursors, memory.begin() + kCursors + kCursorBytes);
  kept.record.assign(memory.begin() + kRecord, memory.begin() + kRecord + kRecordBytes);
}

void Restore(const Kept& kept) {
  sim::Machine& m = sim::machine();
  memcpy(m.Span(sim::kVideoMemory, kScreenBytes), kept.screen.data(), kScreenBytes);
  memcpy(m.Span(kCursors, kCursorBytes), kept.cursors.data(), kCursorBytes);
  memcpy(m.Span(kRecord, kRecordBytes), kept.record.data(), kRecordBytes);
}

// The entries of an environment block, up to the empty one that ends them.
std::vector<std::string> Entries(uint16_t segment) {
  const sim::Machine& m = sim::machine();
  std::vector<std::string> entries;
  uint32_t at = static_cast<uint32_t>(segment) << 4;
  const uint32_t end = at + 0x8000;
  while (at < end && m.memory[at]) {
    std::string entry;
    while (at < end && m.memory[at]) entry.push_back(static_cast<char>(m.memory[at++]));
    entries.push_back(entry);
    ++at;
  }
  return entries;
}

// The machine as the DOS of the layout starts its interpreter: FreeCOM keeps
// a count of 0 behind its entries.
sim::Config ConfigFor(const std::string& layout) {
  sim::Config config;
  config.layout = layout == "freedos" ? sim::Layout::kFreeDos : sim::Layout::kDosBox;
  if (layout == "freedos") config.master_trailer = {0, 0};
  config.master_paragraphs = 1088 / 16;
  config.master_entries.clear();
  config.call_limit = 4000000;
  return config;
}

// Writes the entries into an environment block as its interpreter keeps
// them, the trailer behind the terminating NUL and zeros to the block's end.
void WriteEntries(uint16_t segment, const std::vector<std::string>& entries, const std::vector<uint8_t>& trailer) {
  sim::Machine& m = sim::machine();
  std::vector<uint8_t> bytes;
  for (const std::string& entry : entries) {
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.push_back(0);
  }
  bytes.push_back(0);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  uint32_t size = static_cast<uint32_t>(m.BlockSize(segment)) * 16;
  if (bytes.size() > size) {
    fprintf(stderr, "simrun: the entries do not fit their block\n");
    exit(2);
  }
  bytes.resize(size, 0);
  memcpy(m.Span(static_cast<uint32_t>(segment) << 4, size), bytes.data(), size);
}

bool ReadLine(std::string& line) {
  if (std::getline(std::cin, line)) return true;
  fprintf(stderr, "simrun: the caller went away\n");
  exit(2);
}

// The keyboard of a child's machine: its parent's, asked over the pipe.
constexpr platform::FarPointer kRemoteKeyboard = {0x0400, 0xF100};

uint16_t RemoteKey(uint8_t function, bool* zero_flag) {
  printf("key %u\n", function);
  fflush(stdout);
  std::string line;
  ReadLine(line);
  unsigned ax = 0, zf = 1;
  if (sscanf(line.c_str(), "key %u %u", &ax, &zf) != 2) {
    fprintf(stderr, "simrun: no key answer: %s\n", line.c_str());
    exit(2);
  }
  if (zero_flag) *zero_flag = zf != 0;
  return static_cast<uint16_t>(ax);
}

// A program that MAVO starts: its caller runs it (a MAVO call on another
// machine, a helper, a batch file) and meanwhile asks this machine's
// keyboard service, where the feeder stands in front, for the keys.
void Relay(const sim::Execution& execution) {
  sim::Machine& m = sim::machine();
  Kept live;
  Save(live);
  std::string tail(execution.tail.begin() + 1, execution.tail.begin() + 1 + execution.tail[0]);
  printf("exec %s %s\nstate %s\nend\n", Hex(execution.path).c_str(), Hex(tail).c_str(), HexKept(live).c_str());
  fflush(stdout);
  std::vector<std::string> master, caller;
  bool new_master = false, new_caller = false;
  std::string line;
  while (ReadLine(line)) {
    size_t blank = line.find(' ');
    std::string word = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (word == "key") {
      bool none = true;
      uint16_t ax = sim::KeyboardService(static_cast<uint8_t>(std::stoul(rest)), &none);
      printf("key %u %u\n", ax, none ? 1u : 0u);
      fflush(stdout);
    } else if (word == "state") {
      Save(live);
      printf("state %s\nend\n", HexKept(live).c_str());
      fflush(stdout);
    } else if (word == "kept") {
      Restore(UnhexKept(rest));
    } else if (word == "echo") {
      for (unsigned char c : Unhex(rest)) sim::Teletype(c);
    } else if (word == "cls") {
      sim::FillScreen(' ', 0x07);
      sim::SetCursorPosition(0, 0);
    } else if (word == "env") {
      new_master = true;
      master.push_back(Unhex(rest));
    } else if (word == "second") {
      new_caller = true;
      if (rest != "-") caller.push_back(Unhex(rest));
    } else if (word == "done") {
      if (new_master) WriteEntries(m.master_segment, master, m.config.master_trailer);
      if (new_caller && m.caller_segment != m.master_segment) WriteEntries(m.caller_segment, caller, {});
      sim::programs().child_return_code = static_cast<int>(std::stoul(rest));
      return;
    } else {
      fprintf(stderr, "simrun: unknown request while a child runs: %s\n", word.c_str());
      exit(2);
    }
  }
}

// The programs the differential's batch files start through SENDKEY, where
// the drive and the interpreter have them.
const char* const kRelayed[] = {"C:\\MAVO.COM", "C:\\KEYS.COM", "C:\\ENDWITH.COM"};

struct Pending {
  std::string layout = "dosbox";
  std::vector<std::string> entries;
  bool second = false;
  std::vector<std::string> second_entries;
  std::string cwd = "C:\\";
  std::vector<std::pair<std::string, uint32_t>> files;
  std::vector<std::string> dirs;
  bool input = false;
  std::string keys;
  bool state = false;
  Kept start;
  bool outer = false;
  bool remote = false;
};

void Run(Pending& pending, Kept& kept, bool console, const std::string& tail) {
  sim::Config config = ConfigFor(pending.layout);
  config.console = console ? sim::Console::kPrints : sim::Console::kFile;
  config.master_entries = pending.entries;
  config.tail = tail.size() > 126 ? tail.substr(0, 126) : tail;
  config.input_from_file = pending.input;
  config.input_file = pending.keys;
  config.outer_mavo = pending.outer;
  if (pending.second) {
    config.second_interpreter = true;
    config.use_second_raw = true;
    for (const std::string& entry : pending.second_entries) {
      config.second_raw.insert(config.second_raw.end(), entry.begin(), entry.end());
      config.second_raw.push_back(0);
    }
    config.second_raw.push_back(0);
    config.second_paragraphs = 0x20;
  }
  sim::Reset(config);
  if (pending.state) kept = pending.start;
  Restore(kept);
  // The real machines' clock at the start of every program: Wednesday,
  // 23 December 2026, 10:20:30.
  sim::SetClock(platform::Date{2026, 12, 23, 3}, 10, 20, 30);
  for (const std::string& dir : pending.dirs) sim::files().TryAddDirectory(dir);
  for (const auto& file : pending.files) sim::files().TryAddFile(file.first, file.second);
  sim::files().SetCurrentDirectory(pending.cwd);
  for (const char* path : kRelayed) sim::programs().Add(path, Relay);
  sim::programs().Add(pending.layout == "freedos" ? "A:\\COMMAND.COM" : "Z:\\COMMAND.COM", Relay);
  sim::Machine& m = sim::machine();
  if (pending.remote) {
    sim::InstallKeyboardHandler(kRemoteKeyboard, RemoteKey);
    m.SetVector(0x16, kRemoteKeyboard);
  }
  sim::RunResult result = sim::Run();
  Save(kept);
  if (result.terminated)
    printf("ran %u\n", result.exit_code);
  else
    printf(result.runaway ? "runaway\n" : "crashed\n");
  for (const std::string& entry : Entries(m.master_segment)) printf("env %s\n", Hex(entry).c_str());
  if (pending.second)
    for (const std::string& entry : Entries(m.caller_segment)) printf("second %s\n", Hex(entry).c_str());
  printf("output %s\n", Hex(result.output).c_str());
  printf("faults %zu\n", m.video_faults.size() + m.violations.size());
  printf("state %s\n", HexKept(kept).c_str());
  printf("end\n");
  fflush(stdout);
  sim::Release();
  std::string layout = pending.layout;
  pending = Pending();
  pending.layout = layout;
}

// DOS's own console output between MAVO's calls, through the BIOS teletype
// as a DOS without a console driver writes it.
void Echo(Kept& kept, const std::string& bytes) {
  sim::Reset(ConfigFor("dosbox"));
  Restore(kept);
  for (unsigned char c : bytes) sim::Teletype(c);
  Save(kept);
  sim::Release();
}

}  // namespace

int main() {
  Kept kept = Fresh();
  Pending pending;
  std::string line;
  while (std::getline(std::cin, line)) {
    size_t blank = line.find(' ');
    std::string word = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (word == "layout") {
      pending.layout = rest;
    } else if (word == "env") {
      pending.entries.push_back(Unhex(rest));
    } else if (word == "second") {
      pending.second = true;
      if (rest != "-") pending.second_entries.push_back(Unhex(rest));
    } else if (word == "cwd") {
      pending.cwd = Unhex(rest);
    } else if (word == "file") {
      size_t at = rest.find(' ');
      pending.files.emplace_back(Unhex(rest.substr(0, at)), static_cast<uint32_t>(std::stoul(rest.substr(at + 1))));
    } else if (word == "dir") {
      pending.dirs.push_back(Unhex(rest));
    } else if (word == "keys") {
      pending.input = true;
      pending.keys = Unhex(rest);
    } else if (word == "state") {
      pending.state = true;
      pending.start = UnhexKept(rest);
    } else if (word == "outer") {
      pending.outer = true;
    } else if (word == "remote") {
      pending.remote = true;
    } else if (word == "run") {
      size_t at = rest.find(' ');
      Run(pending, kept, rest.substr(0, at) == "console", at == std::string::npos ? "" : Unhex(rest.substr(at + 1)));
    } else if (word == "echo") {
      Echo(kept, Unhex(rest));
    } else if (word == "cls") {
      std::vector<uint8_t> record = kept.record;
      kept = Fresh();
      kept.record = record;
    } else if (word == "screen") {
      printf("screen %s\nend\n", Hex(std::string(kept.screen.begin(), kept.screen.end())).c_str());
      fflush(stdout);
    } else if (word == "fresh") {
      kept = Fresh();
    } else if (!word.empty()) {
      fprintf(stderr, "simrun: unknown request %s\n", word.c_str());
      return 2;
    }
  }
  return 0;
}
