// The host side of the differential runs: one MAVO call after another over
// the simulated DOS (the machine the unit tests and fuzzers use), with the
// screen, the cursor and MAVO's colour record in the BIOS data area carried
// from one call to the next, as a real machine keeps them. The batch
// interpreter around it (tests/differ/interp.py) sends requests on standard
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
//   keys HEX                     what standard input holds for the next call
//   run file|console HEX         runs MAVO with the tail; answers
//                                  ran CODE | runaway | crashed
//                                  env HEX ... (the first block after the
//                                  call), second HEX ... (the second's)
//                                  output HEX (what went to standard output)
//                                  faults N (video requests and writes the
//                                  machine refused)
//                                  end
//   echo HEX                     DOS's own console output of the bytes
//   cls                          the interpreter's CLS: blank, grey on black
//   screen                       answers screen HEX (4000 bytes) and end
//   fresh                        a new machine: blank screen, no record
//
// Texts go as hexadecimal so that any byte passes. Requests before a run
// apply to that run only.
#include <stdint.h>
#include <stdio.h>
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

struct Pending {
  std::string layout = "dosbox";
  std::vector<std::string> entries;
  bool second = false;
  std::vector<std::string> second_entries;
  std::string cwd = "C:\\";
  std::vector<std::pair<std::string, uint32_t>> files;
  std::vector<std::string> dirs;
  std::string keys;
};

void Run(Pending& pending, Kept& kept, bool console, const std::string& tail) {
  sim::Config config = ConfigFor(pending.layout);
  config.console = console ? sim::Console::kPrints : sim::Console::kFile;
  config.master_entries = pending.entries;
  config.tail = tail.size() > 126 ? tail.substr(0, 126) : tail;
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
  Restore(kept);
  for (const std::string& dir : pending.dirs) sim::files().TryAddDirectory(dir);
  for (const auto& file : pending.files) sim::files().TryAddFile(file.first, file.second);
  sim::files().SetCurrentDirectory(pending.cwd);
  sim::TypeKeys(pending.keys);
  sim::RunResult result = sim::Run();
  Save(kept);
  sim::Machine& m = sim::machine();
  if (result.terminated)
    printf("ran %u\n", result.exit_code);
  else
    printf(result.runaway ? "runaway\n" : "crashed\n");
  for (const std::string& entry : Entries(m.master_segment)) printf("env %s\n", Hex(entry).c_str());
  if (pending.second)
    for (const std::string& entry : Entries(m.caller_segment)) printf("second %s\n", Hex(entry).c_str());
  printf("output %s\n", Hex(result.output).c_str());
  printf("faults %zu\n", m.video_faults.size() + m.violations.size());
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
      pending.keys = Unhex(rest);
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
