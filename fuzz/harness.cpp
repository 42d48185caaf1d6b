#include "fuzz/harness.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <set>

#include "exit/exit.h"

namespace fuzz {

namespace {

// Bytes outside printable ASCII come out as \xNN. The loop variable is unsigned so that a byte
// from 80h on prints as two digits and is not sign-extended.
void Show(const char* label, const std::string& text) {
  fprintf(stderr, "  %s: [", label);
  for (unsigned char c : text) fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
  fprintf(stderr, "]\n");
}

void ShowEntries(const char* label, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) Show(label, entry);
}

// Reads the "after" entries from the live machine, so it must run before sim::Release. It never
// returns, so each check in Check can rely on the earlier ones having passed.
[[noreturn]] void Fail(const Before& before, const std::string& what) {
  fprintf(stderr, "FAULT: %s\n", what.c_str());
  Show("tail", before.tail);
  sim::Machine& m = sim::machine();
  ShowEntries("master before", before.master);
  ShowEntries("master after", m.Entries(m.master_segment));
  if (m.caller_segment != m.master_segment) {
    ShowEntries("caller before", before.caller);
    ShowEntries("caller after", m.Entries(m.caller_segment));
  }
  ShowEntries("own before", before.own);
  ShowEntries("own after", m.Entries(m.OwnEnvironmentSegment()));
  abort();
}

std::vector<uint8_t> BlockBytes(uint16_t segment) {
  sim::Machine& m = sim::machine();
  // A segment counts paragraphs of 16 bytes, and so does the block size: segment 1234h starts at
  // 12340h.
  uint32_t start = static_cast<uint32_t>(segment) << 4;
  uint32_t size = static_cast<uint32_t>(m.BlockSize(segment)) << 4;
  // A block that claims to reach past the end of memory is cut there, which keeps the copy below
  // in range.
  if (start + size > m.memory.size()) size = static_cast<uint32_t>(m.memory.size() - start);
  return std::vector<uint8_t>(m.memory.begin() + start, m.memory.begin() + start + size);
}

// Entries, each NUL-terminated, then an empty text, all inside the block.
bool WellFormed(const std::vector<uint8_t>& block) {
  // p stands at the start of an entry on each round, so a zero there is the closing empty text.
  // "A=1", NUL, NUL gives p = 4 and true; without the second NUL the block ends first and the
  // result is false, as for an empty block.
  size_t p = 0;
  while (p < block.size()) {
    if (block[p] == 0) return true;
    while (p < block.size() && block[p] != 0) ++p;
    ++p;
  }
  return false;
}

// Whether the word behind the terminating NUL of a well-formed block is 0
// (the count of texts behind the entries), or there is no room for it.
bool CountBehindEndIsZero(const std::vector<uint8_t>& block) {
  size_t p = 0;
  while (block[p] != 0) {
    while (block[p] != 0) ++p;
    ++p;
  }
  return p + 3 > block.size() || (block[p + 1] == 0 && block[p + 2] == 0);
}

// The NUL-terminated entries of a block, up to its empty text or its end; a
// run of bytes cut off by the block's end is no entry.
std::vector<std::string> EntriesOf(const std::vector<uint8_t>& block) {
  std::vector<std::string> entries;
  entries.reserve(16);
  size_t p = 0;
  while (p < block.size() && block[p] != 0) {
    size_t end = p;
    while (end < block.size() && block[end] != 0) ++end;
    if (end == block.size()) break;
    entries.emplace_back(block.begin() + p, block.begin() + end);
    p = end + 1;
  }
  return entries;
}

// Without a "=", find gives npos and the whole entry counts as the name.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}


// The arguments of the tail, cut as the program cuts them.
std::vector<std::string> Arguments(const std::string& tail) {
  std::vector<std::string> arguments;
  size_t p = 0;
  auto separator = [](char c) { return c == ' ' || c == ',' || c == ';' || c == '\t'; };
  std::string text = tail.substr(0, tail.find('\0'));
  while (p < text.size()) {
    char c = text[p];
    if (separator(c)) {
      ++p;
      continue;
    }
    size_t end;
    // A quoted argument runs to the next quote of the same kind and keeps its separators; without
    // a closing quote it takes the rest of the tail. Two quotes in a row give an empty argument,
    // which still holds its position.
    if (c == '"' || c == '\'') {
      end = text.find(c, p + 1);
      arguments.push_back(text.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1));
    } else {
      end = p;
      while (end < text.size() && !separator(text[end])) ++end;
      arguments.push_back(text.substr(p, end - p));
    }
    if (end == std::string::npos) break;
    // Steps over the closing quote or the separator; text directly behind a closing quote starts a
    // new argument.
    p = end + 1;
  }
  return arguments;
}

// In capitals, since MaySet compares them with a name already folded. RESULT and STRING are here
// because "status clear" removes them too.
const char* const kQueryNames[] = {"DIR",    "DISK",   "DISKSPACE", "DOM",    "DOW",
                                   "EMMFREE", "EMMSTATUS", "FILESIZE", "HOUR", "MINUTE",
                                   "MONTH",  "RESULT", "SECOND",    "STRING", "YEAR"};

// Whether the action of this tail may set or remove the variable: CALC its
// RESULT, GETSTRING and GETKEY their one variable, STATUS the values it knows and names
// made from file paths (a directory named like a value word).
bool MaySet(const std::vector<std::string>& arguments, const std::string& upper_name) {
  if (arguments.empty()) return false;
  std::string action = Upper(arguments[0]);
  if (action == "CALC") return upper_name == "RESULT";
  if (action == "GETSTRING" || action == "GETKEY") {
    std::string name = arguments.size() > 1 && !arguments[1].empty() ? Upper(arguments[1])
                       : action == "GETKEY"                           ? "KEY"
                                                                      : "STRING";
    // A name holding "=" makes an entry whose name ends at that "=", as
    // DOS's own SET does with "A=B=C".
    return upper_name == NameOf(name);
  }
  if (action == "STATUS") {
    if (upper_name.find('\\') != std::string::npos) return true;
    for (const char* name : kQueryNames)
      if (upper_name == name) return true;
  }
  return false;
}

// The entries that must come through the run unchanged, in order. In the own
// environment lookups fold case on both sides; in the master only the name
// being set is folded.
std::vector<std::string> Untouched(const std::vector<std::string>& entries,
                                   const std::vector<std::string>& arguments, bool fold_stored) {
  std::vector<std::string> kept;
  for (const std::string& entry : entries) {
    std::string name = NameOf(entry);
    std::string upper = Upper(name);
    // With a stored "result=5" and a CALC tail, the own environment lets the entry go, while in
    // the master it has to survive, because only "RESULT" in capitals matches there.
    bool may = fold_stored ? MaySet(arguments, upper) : (upper == name && MaySet(arguments, name));
    if (!may) kept.push_back(entry);
  }
  return kept;
}

// Whether the action of this tail may end with the exit code: 0 when it did
// its work, 255 for the usage screen, 251 for a value not stored (only the
// actions that store), 253 for BOX's range message, 254 for CALC's
// complaint. SENDKEY ends with the code of the program it ran, GETKEY with
// the key's place in its list (1 to 250).
bool ExitCodeFits(const std::vector<std::string>& arguments, int code) {
  std::string action = arguments.empty() ? "" : Upper(arguments[0]);
  if (code == 0 || code == 255 || action == "SENDKEY") return true;
  if (action == "GETKEY" && code <= 250) return true;
  if (code == 251) return action == "CALC" || action == "GETSTRING" || action == "GETKEY" || action == "STATUS";
  return (code == 253 && action == "BOX") || (code == 254 && action == "CALC");
}

}  // namespace

sim::Config ConfigFor(const std::string& tail) {
  sim::Config config = sim::WithTail(tail.substr(0, 126));
  config.call_limit = 400000;
  return config;
}

std::string TailFrom(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 126));
}

Before Capture(const std::string& tail) {
  sim::Machine& m = sim::machine();
  Before before;
  before.tail = tail;
  before.master_bytes = BlockBytes(m.master_segment);
  before.master = EntriesOf(before.master_bytes);
  if (m.caller_segment != m.master_segment) {
    before.caller_bytes = BlockBytes(m.caller_segment);
    before.caller = EntriesOf(before.caller_bytes);
  }
  for (size_t level = 1; level + 1 < m.interpreter_environments.size(); ++level)
    before.middle_bytes.push_back(BlockBytes(m.interpreter_environments[level]));
  before.own_segment = m.program_environment;
  before.own_bytes = BlockBytes(m.program_environment);
  before.own = EntriesOf(before.own_bytes);
  before.keyboard = m.Vector(0x16);
  before.dos = m.Vector(0x21);
  return before;
}

void Check(const sim::RunResult& result, const Before& before) {
  sim::Machine& m = sim::machine();
  if (result.runaway) Fail(before, "the run did not end within its bound of platform calls");
  if (result.crashed) Fail(before, "the machine ran a file that is not a program");
  if (!result.terminated) Fail(before, "the program did not end through termination");
  std::vector<std::string> arguments = Arguments(before.tail);
  if (!ExitCodeFits(arguments, result.exit_code))
    Fail(before, "exit code " + std::to_string(result.exit_code) + ", which this action never ends with");
  // SENDKEY's resident part ends with the return code of the program it
  // ran (every child of the fuzzers ends with 0), or with its own code when
  // none ran.
  if (m.resident_entered) {
    bool ran = false;
    for (const sim::Execution& e : sim::programs().executions) ran = ran || e.ran;
    uint8_t expected = ran ? 0 : kNoProgramExitCode;
    if (result.exit_code != expected) Fail(before, "exit code " + std::to_string(result.exit_code));
  }
  if (!m.outside_resident.empty())
    Fail(before, "after the shrink to the resident part, code outside it ran (" + m.outside_resident[0] + ")");
  if (m.resident_only && m.BlockSize(m.program_psp) != m.resident_paragraphs)
    Fail(before, "the resident part's block changed size while the child ran");
  if (!m.violations.empty()) {
    char text[96];
    snprintf(text, sizeof text, "write of %02X at %05X, memory the program does not own",
             m.violations[0].value, m.violations[0].address);
    Fail(before, text);
  }
  if (sim::ems().calls_without_manager != 0)
    Fail(before, "an expanded-memory call went through the vector with no manager installed");
  if (!m.video_faults.empty()) Fail(before, "video request outside the screen: " + m.video_faults[0]);
  uint16_t cursor = m.Word(0x40, static_cast<uint16_t>(0x50 + 2 * m.At(0x40, 0x62)));
  if ((cursor >> 8) >= sim::kScreenRows || (cursor & 0xFF) >= sim::kScreenColumns)
    Fail(before, "the cursor was left outside the screen");
  if (!platform::SameFarPointer(m.Vector(0x16), before.keyboard))
    Fail(before, "the keyboard vector was not restored");
  if (!platform::SameFarPointer(m.Vector(0x21), before.dos)) Fail(before, "the DOS vector was not restored");
  if (m.stayed_resident) Fail(before, "the program stayed resident");

  std::vector<uint8_t> master_bytes = BlockBytes(m.master_segment);
  if (master_bytes != before.master_bytes) {
    if (!WellFormed(master_bytes)) Fail(before, "the master environment is no longer well formed");
    if (!CountBehindEndIsZero(master_bytes))
      Fail(before, "the master environment changed without a count of 0 behind its end");
    if (Untouched(EntriesOf(master_bytes), arguments, false) != Untouched(before.master, arguments, false))
      Fail(before, "a master variable changed that the action does not set");
  }
  if (m.caller_segment != m.master_segment) {
    std::vector<uint8_t> caller_bytes = BlockBytes(m.caller_segment);
    if (caller_bytes != before.caller_bytes) {
      if (!WellFormed(caller_bytes)) Fail(before, "the calling interpreter's environment is no longer well formed");
      if (!CountBehindEndIsZero(caller_bytes))
        Fail(before, "the calling interpreter's environment changed without a count of 0 behind its end");
      if (Untouched(EntriesOf(caller_bytes), arguments, false) != Untouched(before.caller, arguments, false))
        Fail(before, "a variable of the calling interpreter changed that the action does not set");
    }
  }
  for (size_t level = 1; level + 1 < m.interpreter_environments.size(); ++level)
    if (BlockBytes(m.interpreter_environments[level]) != before.middle_bytes[level - 1])
      Fail(before, "the environment of interpreter " + std::to_string(level + 1) +
                       ", between the first and the calling one, changed");
  uint16_t own_segment = m.OwnEnvironmentSegment();
  std::vector<uint8_t> own_bytes = BlockBytes(own_segment);
  if (own_segment != before.own_segment || own_bytes != before.own_bytes) {
    if (!WellFormed(own_bytes)) Fail(before, "the own environment is no longer well formed");
    if (Untouched(EntriesOf(own_bytes), arguments, true) != Untouched(before.own, arguments, true))
      Fail(before, "an own variable changed that the action does not set");
  }
}

}  // namespace fuzz
