// The simulated machine: memory, memory control blocks, prefixes,
// environments, vectors, console and termination.
#include <string.h>

#include <algorithm>

#include "platform/sim/sim.h"

extern "C" char __start_mavo_state[];
extern "C" char __stop_mavo_state[];
extern "C" char __start_mavo_resident[];
extern "C" char __stop_mavo_resident[];

namespace sim {

namespace {

Machine the_machine;
std::vector<char> fresh_state, fresh_resident;

const uint16_t kListOfListsSegment = 0x0070;
const uint16_t kListOfListsOffset = 0x0026;

std::vector<uint8_t> EnvironmentBytes(const std::vector<std::string>& entries) {
  std::vector<uint8_t> bytes;
  bytes.reserve(256);
  for (const std::string& entry : entries) {
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.push_back(0);
  }
  bytes.push_back(0);
  return bytes;
}

void Store(uint16_t segment, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) the_machine.At(segment, static_cast<uint16_t>(i)) = bytes[i];
}

uint16_t ParagraphsFor(size_t bytes) { return static_cast<uint16_t>((bytes + 15) / 16); }

// A program segment prefix: INT 20h at offset 0, the parent and the
// environment words.
void WritePrefix(uint16_t psp, uint16_t parent, uint16_t environment, uint16_t top) {
  Machine& m = the_machine;
  m.At(psp, 0) = 0xCD;
  m.At(psp, 1) = 0x20;
  m.SetWord(psp, 2, top);
  m.SetWord(psp, 0x16, parent);
  m.SetWord(psp, 0x2C, environment);
  m.At(psp, 0x80) = 0;
  m.At(psp, 0x81) = 0x0D;
}

// The first bytes of the program's image, as DOS loads it at offset 100h.
void WriteImage(uint16_t psp) {
  static const char kImage[] = "\xFC\x66\xBCMAVO image";
  for (size_t i = 0; i + 1 < sizeof kImage; ++i) the_machine.At(psp, static_cast<uint16_t>(0x100 + i)) = kImage[i];
}

}  // namespace

Machine& machine() { return the_machine; }

namespace {
// The rare ends of the counting, kept out of line so that the count itself
// is inlined into every service.
[[noreturn, gnu::noinline, gnu::cold]] void StopRunaway() { throw Runaway{}; }
[[gnu::noinline, gnu::cold]] void NoteOutsideResident(const char* function) {
  the_machine.outside_resident.push_back(function);
}
}  // namespace

void CountResidentCall() {
  if (__builtin_expect(++the_machine.calls > the_machine.config.call_limit, 0)) StopRunaway();
}

void CountCall(const char* function) {
  Machine& m = the_machine;
  if (__builtin_expect(m.resident_only && m.child_depth == 0, 0)) NoteOutsideResident(function);
  CountResidentCall();
}

namespace {
// Calls visit(block) for each block of the chain from first_mcb, in order,
// until visit returns true or the chain ends: at a 'Z' block, at a control
// block without 'M' or 'Z', or past the end of memory.
template <typename Visit>
void WalkChain(const Machine& m, Visit visit) {
  uint16_t mcb = m.first_mcb;
  for (int guard = 0; guard < 4096; ++guard) {
    uint32_t base = static_cast<uint32_t>(mcb) << 4;
    if (base + 16 > m.memory.size()) return;
    char signature = static_cast<char>(m.memory[base]);
    if (signature != 'M' && signature != 'Z') return;
    Machine::Block block{mcb, signature, static_cast<uint16_t>(m.memory[base + 1] | (m.memory[base + 2] << 8)),
                         static_cast<uint16_t>(m.memory[base + 3] | (m.memory[base + 4] << 8))};
    if (visit(block) || signature == 'Z') return;
    mcb = static_cast<uint16_t>(mcb + block.size + 1);
  }
}
}  // namespace

namespace {
// The ranges the program may write, as MayWrite finds them by walking; false
// for a chain too long to keep.
bool WalkWritable(const Machine& m, Machine::Writable* w) {
  w->count = 0;
  w->header_count = 0;
  bool kept = true;
  uint16_t next = m.first_mcb;
  WalkChain(m, [&](const Machine::Block& block) {
    if (w->header_count == Machine::Writable::kMost) {
      kept = false;
      return true;
    }
    w->headers[w->header_count++] = block.mcb;
    next = static_cast<uint16_t>(block.mcb + block.size + 1);
    if (block.owner == m.program_psp) {
      uint32_t start = (static_cast<uint32_t>(block.mcb) + 1) << 4;
      w->ranges[w->count++] = {start, start + (static_cast<uint32_t>(block.size) << 4)};
    }
    return false;
  });
  if (!kept) return false;
  // Where the walk stopped: a 'Z' there ends it no more, an 'M' or 'Z' where
  // it found neither extends it.
  w->headers[w->header_count++] = next;
  for (uint16_t segment : {m.master_segment, m.caller_segment}) {
    if (segment == 0) continue;
    w->headers[w->header_count++] = static_cast<uint16_t>(segment - 1);
    uint32_t start = static_cast<uint32_t>(segment) << 4;
    w->ranges[w->count++] = {start, start + (static_cast<uint32_t>(m.BlockSize(segment)) << 4)};
  }
  w->headers_start = 0xFFFFFFFF;
  w->headers_end = 0;
  for (int i = 0; i < w->header_count; ++i) {
    uint32_t header = static_cast<uint32_t>(w->headers[i]) << 4;
    w->headers_start = std::min(w->headers_start, header);
    w->headers_end = std::max(w->headers_end, header + 5);
  }
  w->first_mcb = m.first_mcb;
  w->program_psp = m.program_psp;
  w->master_segment = m.master_segment;
  w->caller_segment = m.caller_segment;
  return true;
}
}  // namespace

bool Machine::MayWrite(uint32_t linear) const {
  // The console's record in the BIOS inter-application area.
  if (linear >= 0x4F0 && linear < 0x4F2) return true;
  Writable& w = writable;
  if (w.count < 0 || w.first_mcb != first_mcb || w.program_psp != program_psp ||
      w.master_segment != master_segment || w.caller_segment != caller_segment) {
    if (!WalkWritable(*this, &w)) {
      w.count = -1;
      return MayWriteByWalking(linear);
    }
  }
  for (int i = 0; i < w.count; ++i)
    if (linear >= w.ranges[i].start && linear < w.ranges[i].end) return true;
  return false;
}

bool Machine::MayWriteByWalking(uint32_t linear) const {
  bool owned = false;
  WalkChain(*this, [&](const Block& block) {
    uint32_t start = (static_cast<uint32_t>(block.mcb) + 1) << 4;
    uint32_t end = start + (static_cast<uint32_t>(block.size) << 4);
    owned = linear >= start && linear < end && block.owner == program_psp;
    return owned;
  });
  if (owned) return true;
  for (uint16_t segment : {master_segment, caller_segment}) {
    if (segment == 0) continue;
    uint32_t start = static_cast<uint32_t>(segment) << 4;
    uint32_t end = start + (static_cast<uint32_t>(BlockSize(segment)) << 4);
    if (linear >= start && linear < end) return true;
  }
  return false;
}

std::vector<Machine::Block> Machine::Chain() const {
  std::vector<Block> chain;
  chain.reserve(16);
  WalkChain(*this, [&](const Block& block) {
    chain.push_back(block);
    return false;
  });
  return chain;
}

void Machine::WriteMcb(uint16_t mcb, char signature, uint16_t owner, uint16_t size) {
  for (int i = 0; i < 16; ++i) At(mcb, static_cast<uint16_t>(i)) = 0;
  At(mcb, 0) = static_cast<uint8_t>(signature);
  SetWord(mcb, 1, owner);
  SetWord(mcb, 3, size);
}

bool Machine::Allocate(uint16_t paragraphs, uint16_t owner, uint16_t* segment) {
  // First fit, joining runs of free blocks as DOS does while it searches.
  std::vector<Block> chain = Chain();
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].owner != 0) continue;
    Block block = chain[i];
    while (block.signature == 'M' && i + 1 < chain.size() && chain[i + 1].owner == 0) {
      block.size = static_cast<uint16_t>(block.size + chain[i + 1].size + 1);
      block.signature = chain[i + 1].signature;
      ++i;
    }
    WriteMcb(block.mcb, block.signature, 0, block.size);
    if (block.size < paragraphs) continue;
    if (block.size > paragraphs) {
      uint16_t rest = static_cast<uint16_t>(block.mcb + paragraphs + 1);
      WriteMcb(rest, block.signature, 0, static_cast<uint16_t>(block.size - paragraphs - 1));
      WriteMcb(block.mcb, 'M', owner, paragraphs);
    } else {
      WriteMcb(block.mcb, block.signature, owner, paragraphs);
    }
    *segment = static_cast<uint16_t>(block.mcb + 1);
    return true;
  }
  return false;
}

bool Machine::Free(uint16_t segment) {
  for (const Block& block : Chain()) {
    if (block.mcb + 1 == segment) {
      SetWord(block.mcb, 1, 0);
      return true;
    }
  }
  return false;
}

bool Machine::Resize(uint16_t segment, uint16_t paragraphs) {
  std::vector<Block> chain = Chain();
  for (size_t i = 0; i < chain.size(); ++i) {
    Block block = chain[i];
    if (block.mcb + 1 != segment) continue;
    // Join the free blocks that follow, then cut to the size asked for.
    size_t j = i;
    uint16_t available = block.size;
    char signature = block.signature;
    while (signature == 'M' && j + 1 < chain.size() && chain[j + 1].owner == 0) {
      available = static_cast<uint16_t>(available + chain[j + 1].size + 1);
      signature = chain[j + 1].signature;
      ++j;
    }
    if (paragraphs > available) {
      // DOS still joins the free blocks behind; the block keeps its size.
      if (available > block.size) {
        WriteMcb(block.mcb, 'M', block.owner, block.size);
        WriteMcb(static_cast<uint16_t>(block.mcb + block.size + 1), signature, 0,
                 static_cast<uint16_t>(available - block.size - 1));
      }
      return false;
    }
    if (paragraphs < available) {
      WriteMcb(block.mcb, 'M', block.owner, paragraphs);
      WriteMcb(static_cast<uint16_t>(block.mcb + paragraphs + 1), signature, 0,
               static_cast<uint16_t>(available - paragraphs - 1));
    } else {
      WriteMcb(block.mcb, signature, block.owner, paragraphs);
    }
    return true;
  }
  return false;
}

std::vector<std::string> Machine::Entries(uint16_t segment) const {
  std::vector<std::string> entries;
  entries.reserve(16);
  uint32_t base = static_cast<uint32_t>(segment) << 4;
  uint32_t end = base + (static_cast<uint32_t>(BlockSize(segment)) << 4);
  uint32_t p = base;
  while (p < end && memory[p] != 0) {
    std::string entry;
    while (p < end && memory[p] != 0) entry.push_back(static_cast<char>(memory[p++]));
    entries.push_back(entry);
    ++p;
  }
  return entries;
}

uint16_t Machine::BlockSize(uint16_t segment) const {
  uint32_t mcb = (static_cast<uint32_t>(segment) - 1) << 4;
  return static_cast<uint16_t>(memory[mcb + 3] | (memory[mcb + 4] << 8));
}

namespace {
std::string ValueIn(const std::vector<std::string>& entries, const std::string& name) {
  for (const std::string& entry : entries) {
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=')
      return entry.substr(name.size() + 1);
  }
  return "";
}
}  // namespace

std::string Machine::MasterVariable(const std::string& name) const { return ValueIn(Entries(master_segment), name); }

std::string Machine::CallerVariable(const std::string& name) const {
  return ValueIn(Entries(caller_segment), name);
}

std::string Machine::OwnVariable(const std::string& name) const {
  return ValueIn(Entries(OwnEnvironmentSegment()), name);
}

uint16_t Machine::OwnEnvironmentSegment() const {
  // Once the program has shrunk, its globals hold poison; the block it named
  // then is the one it still names.
  return resident_only ? environment_at_shrink : own_environment_segment;
}

const uint8_t* Machine::ResolveFar(platform::FarPointer pointer) {
  if (pointer.segment == program_psp && pointer.offset >= 0xF000) {
    size_t index = (pointer.offset - 0xF000u) / 16;
    if (index < far_objects.size()) return static_cast<const uint8_t*>(far_objects[index]);
  }
  return &memory[Linear(pointer.segment, pointer.offset)];
}

platform::FarPointer Machine::Vector(uint8_t number) const {
  uint32_t p = static_cast<uint32_t>(number) * 4;
  return platform::FarPointer{static_cast<uint16_t>(memory[p] | (memory[p + 1] << 8)),
                              static_cast<uint16_t>(memory[p + 2] | (memory[p + 3] << 8))};
}

void Machine::SetVector(uint8_t number, platform::FarPointer handler) {
  uint32_t p = static_cast<uint32_t>(number) * 4;
  Touch(p, 4);
  memory[p] = static_cast<uint8_t>(handler.offset);
  memory[p + 1] = static_cast<uint8_t>(handler.offset >> 8);
  memory[p + 2] = static_cast<uint8_t>(handler.segment);
  memory[p + 3] = static_cast<uint8_t>(handler.segment >> 8);
}

void Reset(const Config& config) {
  Machine& m = the_machine;
  // Every run starts with the program's globals as a fresh image has them.
  size_t state_size = static_cast<size_t>(__stop_mavo_state - __start_mavo_state);
  if (fresh_state.empty() && state_size) fresh_state.assign(__start_mavo_state, __stop_mavo_state);
  if (state_size) memcpy(__start_mavo_state, fresh_state.data(), state_size);
  size_t resident_size = static_cast<size_t>(__stop_mavo_resident - __start_mavo_resident);
  if (fresh_resident.empty() && resident_size) fresh_resident.assign(__start_mavo_resident, __stop_mavo_resident);
  if (resident_size) memcpy(__start_mavo_resident, fresh_resident.data(), resident_size);
  m.resident_only = false;
  m.child_depth = 0;
  m.outside_resident.clear();
  // Memory as fresh as at the first Reset: only the pages written since the
  // last one hold anything but zeros.
  for (uint32_t page = 0; page < Machine::kPages; ++page) {
    if (!m.touched_pages[page]) continue;
    memset(&m.memory[page << Machine::kPageShift], 0, 1u << Machine::kPageShift);
    m.touched_pages[page] = 0;
  }
  m.writable.count = -1;
  m.config = config;
  m.output.clear();
  m.output.reserve(4096);  // room for a usage screen: one allocation, not a dozen
  m.calls = 0;
  m.list_of_lists_calls = 0;
  m.violations.clear();
  m.video_faults.clear();
  m.bells = 0;
  m.resize_calls = m.allocate_calls = m.free_calls = 0;
  m.fail_resize = m.fail_allocate = false;
  m.fail_resident_shrink = false;
  m.watched_from = m.watched_to = 0;
  m.watched_reads = 0;
  m.far_objects.clear();
  m.transfer_area = nullptr;

  std::vector<uint8_t> master = config.use_master_raw ? config.master_raw : EnvironmentBytes(config.master_entries);
  if (master.size() > static_cast<size_t>(config.master_paragraphs) * 16)
    master.resize(static_cast<size_t>(config.master_paragraphs) * 16);

  // The end of the memory that the program and the processes between it
  // and the first interpreter get.
  uint16_t top = config.memory_top;
  uint16_t next;  // control block after the first interpreter's part of the chain
  if (config.layout == Layout::kDos) {
    m.first_mcb = 0x0100;
    m.WriteMcb(0x0100, 'M', 0x0008, 0x0010);
    uint16_t interpreter_mcb = 0x0111;
    m.interpreter_psp = static_cast<uint16_t>(interpreter_mcb + 1);
    const uint16_t interpreter_size = 0x00A0;
    m.WriteMcb(interpreter_mcb, 'M', m.interpreter_psp, interpreter_size);
    uint16_t environment_mcb = static_cast<uint16_t>(interpreter_mcb + interpreter_size + 1);
    m.master_segment = static_cast<uint16_t>(environment_mcb + 1);
    m.WriteMcb(environment_mcb, 'M', m.interpreter_psp, config.master_paragraphs);
    WritePrefix(m.interpreter_psp, m.interpreter_psp,
                config.interpreter_environment_word_zero ? 0 : m.master_segment, config.memory_top);
    next = static_cast<uint16_t>(m.master_segment + config.master_paragraphs);
  } else if (config.layout == Layout::kDosBox) {
    // The interpreter below the chain, its environment block just under the
    // first control block; the first block is one paragraph, the second free.
    m.interpreter_psp = 0x0118;
    uint16_t environment_mcb = 0x012A;
    m.master_segment = 0x012B;
    uint16_t paragraphs = config.master_paragraphs;
    m.WriteMcb(environment_mcb, 'M', m.interpreter_psp, paragraphs);
    WritePrefix(m.interpreter_psp, m.interpreter_psp, m.master_segment, config.memory_top);
    m.first_mcb = static_cast<uint16_t>(m.master_segment + paragraphs);
    m.WriteMcb(m.first_mcb, 'M', 0x0008, 0x0001);
    uint16_t free_mcb = static_cast<uint16_t>(m.first_mcb + 2);
    m.WriteMcb(free_mcb, 'M', 0x0000, 0x0010);
    next = static_cast<uint16_t>(free_mcb + 0x11);
  } else {
    // A system block, a free one, the interpreter; its environment is the
    // last block below the top of memory.
    m.first_mcb = 0x0100;
    m.WriteMcb(0x0100, 'M', 0x0008, 0x0010);
    m.WriteMcb(0x0111, 'M', 0x0000, 0x0006);
    uint16_t interpreter_mcb = 0x0118;
    m.interpreter_psp = static_cast<uint16_t>(interpreter_mcb + 1);
    const uint16_t interpreter_size = 0x00B7;
    m.WriteMcb(interpreter_mcb, 'M', m.interpreter_psp, interpreter_size);
    top = static_cast<uint16_t>(config.memory_top - config.master_paragraphs - 1);
    m.master_segment = static_cast<uint16_t>(top + 1);
    m.WriteMcb(top, 'Z', m.interpreter_psp, config.master_paragraphs);
    WritePrefix(m.interpreter_psp, m.interpreter_psp,
                config.interpreter_environment_word_zero ? 0 : m.master_segment, config.memory_top);
    next = static_cast<uint16_t>(m.interpreter_psp + interpreter_size);
  }
  Store(m.master_segment, master);
  m.caller_psp = m.interpreter_psp;
  m.caller_segment = m.master_segment;
  m.outer_psp = m.outer_environment = 0;

  if (config.second_interpreter) {
    // DOS gives the new interpreter an environment block, then its own.
    std::vector<uint8_t> bytes =
        config.use_second_raw ? config.second_raw : EnvironmentBytes(m.Entries(m.master_segment));
    bytes.resize(std::min<size_t>(bytes.size(), static_cast<size_t>(config.second_paragraphs) * 16));
    const uint16_t size = 0x0040;
    uint16_t psp = static_cast<uint16_t>(next + 1 + config.second_paragraphs + 1);
    m.WriteMcb(next, 'M', psp, config.second_paragraphs);
    m.WriteMcb(static_cast<uint16_t>(psp - 1), 'M', psp, size);
    m.caller_psp = psp;
    m.caller_segment = static_cast<uint16_t>(next + 1);
    Store(m.caller_segment, bytes);
    WritePrefix(psp, config.layout == Layout::kFreeDos ? psp : m.interpreter_psp, m.caller_segment, top);
    next = static_cast<uint16_t>(psp + size);
  }

  // DOS copies the parent's entries into a child's environment and adds the
  // trailer with the child's path.
  auto child_environment = [&m](uint16_t parent_environment) {
    std::vector<uint8_t> bytes = EnvironmentBytes(m.Entries(parent_environment));
    bytes.push_back(1);
    bytes.push_back(0);
    const char path[] = "C:\\MAVO.COM";
    bytes.insert(bytes.end(), path, path + sizeof path);
    return bytes;
  };
  uint16_t parent = m.caller_psp;
  uint16_t parent_environment = m.caller_segment;
  if (config.outer_mavo) {
    std::vector<uint8_t> bytes = child_environment(parent_environment);
    uint16_t paragraphs = ParagraphsFor(bytes.size());
    m.outer_environment = static_cast<uint16_t>(next + 1);
    m.outer_psp = static_cast<uint16_t>(m.outer_environment + paragraphs + 1);
    m.WriteMcb(next, 'M', m.outer_psp, paragraphs);
    Store(m.outer_environment, bytes);
    m.WriteMcb(static_cast<uint16_t>(m.outer_psp - 1), 'M', m.outer_psp, m.program_paragraphs);
    WritePrefix(m.outer_psp, parent, m.outer_environment, top);
    WriteImage(m.outer_psp);
    next = static_cast<uint16_t>(m.outer_psp + m.program_paragraphs);
    parent = m.outer_psp;
    parent_environment = m.outer_environment;
  }

  // The list of lists: the word just below the pointer names the first block.
  m.SetWord(kListOfListsSegment, kListOfListsOffset - 2, m.first_mcb);

  // The program's own environment.
  std::vector<uint8_t> own = config.use_own_raw ? config.own_raw : child_environment(parent_environment);
  uint16_t own_paragraphs = static_cast<uint16_t>(ParagraphsFor(own.size()) + config.own_slack_paragraphs);
  if (own_paragraphs == 0) own_paragraphs = 1;
  uint16_t own_mcb = next;
  uint16_t after_own = static_cast<uint16_t>(own_mcb + own_paragraphs + 1);
  uint16_t program_mcb = after_own;
  if (config.blocker_paragraphs) {
    m.WriteMcb(after_own, 'M', 0x0008, config.blocker_paragraphs);
    program_mcb = static_cast<uint16_t>(after_own + config.blocker_paragraphs + 1);
  }
  m.program_psp = static_cast<uint16_t>(program_mcb + 1);
  m.program_environment = static_cast<uint16_t>(own_mcb + 1);
  m.WriteMcb(own_mcb, 'M', m.program_psp, own_paragraphs);
  Store(m.program_environment, own);
  // A .COM program gets all the memory that is left.
  m.WriteMcb(program_mcb, top == config.memory_top ? 'Z' : 'M', m.program_psp,
             static_cast<uint16_t>(top - m.program_psp));
  WritePrefix(m.program_psp, parent, m.program_environment, top);
  WriteImage(m.program_psp);

  // The command tail.
  size_t length = std::min<size_t>(config.tail.size(), 126);
  m.At(m.program_psp, 0x80) = static_cast<uint8_t>(config.tail_count >= 0 ? config.tail_count : static_cast<int>(length));
  for (size_t i = 0; i < length; ++i) m.At(m.program_psp, static_cast<uint16_t>(0x81 + i)) = static_cast<uint8_t>(config.tail[i]);
  m.At(m.program_psp, static_cast<uint16_t>(0x81 + length)) = 0x0D;

  m.SetVector(0x16, kBiosKeyboard);
  ResetKeyboard();
  ResetClock();
  ResetFiles();
  ResetPrograms();
  ResetExpandedMemory();
  ResetScreen();
}

RunResult Run() {
  Machine& m = the_machine;
  m.calls = 0;
  RunResult result;
  try {
    RunProgramMain();
  } catch (const Terminated& end) {
    result.terminated = true;
    result.exit_code = end.code;
  } catch (const Runaway&) {
    result.runaway = true;
  } catch (const Crashed&) {
    result.crashed = true;
  }
  result.output = m.output;
  return result;
}

RunResult Run(const Config& config) {
  Reset(config);
  return Run();
}

namespace {
template <typename T>
void Drop(T& container) {
  T().swap(container);
}
}  // namespace

void Release() {
  Machine& m = the_machine;
  Drop(m.config.tail);
  Drop(m.config.master_entries);
  Drop(m.config.master_raw);
  Drop(m.config.own_raw);
  Drop(m.config.second_raw);
  Drop(m.output);
  Drop(m.violations);
  Drop(m.video_faults);
  Drop(m.outside_resident);
  Drop(m.far_objects);
  ReleaseKeyboard();
  ReleaseClock();
  ReleaseFiles();
  ReleasePrograms();
}

Config WithTail(const std::string& tail) {
  Config config;
  config.tail = tail;
  return config;
}

}  // namespace sim

// ---------------------------------------------------------------------------
// The platform services that live in the machine itself.
namespace platform {

using sim::CountCall;
using sim::machine;

namespace {
void WatchRead(uint16_t segment, uint16_t offset, uint16_t bytes) {
  sim::Machine& m = machine();
  if (m.watched_from >= m.watched_to) return;
  for (uint16_t i = 0; i < bytes; ++i) {
    uint32_t linear = sim::Machine::Linear(segment, static_cast<uint16_t>(offset + i));
    if (linear >= m.watched_from && linear < m.watched_to) ++m.watched_reads;
  }
}
}  // namespace

// Reads leave the pages unmarked: only writes need clearing at Reset.
uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  CountCall();
  WatchRead(segment, offset, 1);
  return machine().memory[sim::Machine::Linear(segment, offset)];
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  CountCall();
  WatchRead(segment, offset, 2);
  const std::vector<uint8_t>& memory = machine().memory;
  return static_cast<uint16_t>(memory[sim::Machine::Linear(segment, offset)] |
                               memory[sim::Machine::Linear(segment, static_cast<uint16_t>(offset + 1))] << 8);
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  CountCall();
  sim::Machine& m = machine();
  uint32_t linear = sim::Machine::Linear(segment, offset);
  if (!m.MayWrite(linear)) m.violations.push_back({linear, value});
  *m.Span(linear, 1) = value;
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  PokeByte(segment, offset, static_cast<uint8_t>(value));
  PokeByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

uint16_t ProgramSegment() { return machine().program_psp; }

char* CommandTailArea() {
  sim::Machine& m = machine();
  return reinterpret_cast<char*>(m.Span(sim::Machine::Linear(m.program_psp, 0x80), 0x80));
}

uint16_t ProgramParagraphs() { return machine().program_paragraphs; }

void EnterResident(void* resident, const void* draft, uint16_t size) {
  sim::CountResidentCall();
  sim::Machine& m = machine();
  uint16_t kept = m.BlockSize(m.program_psp);
  ++m.resize_calls;
  if (!m.fail_resize && !m.fail_resident_shrink && m.Resize(m.program_psp, m.resident_paragraphs)) {
    // What DOS may hand to the next program is overwritten, and the
    // program's globals outside the resident part with it. (DOS's control
    // block for the freed paragraphs stays intact.)
    uint32_t from = sim::Machine::Linear(m.program_psp, 0) + (static_cast<uint32_t>(m.resident_paragraphs) + 1) * 16;
    uint32_t to = sim::Machine::Linear(m.program_psp, 0) + static_cast<uint32_t>(kept) * 16;
    if (to > from) memset(m.Span(from, to - from), sim::Machine::kPoison, to - from);
    if (resident != draft) memmove(resident, draft, size);
    m.environment_at_shrink = own_environment_segment;
    memset(__start_mavo_state, sim::Machine::kPoison, static_cast<size_t>(__stop_mavo_state - __start_mavo_state));
    m.resident_only = true;
  } else if (resident != draft) {
    memmove(resident, draft, size);
  }
  ResidentRun();
}

FarPointer FarAddress(const void* object) {
  sim::Machine& m = machine();
  size_t index = 0;
  while (index < m.far_objects.size() && m.far_objects[index] != object) ++index;
  if (index == m.far_objects.size()) m.far_objects.push_back(object);
  return FarPointer{static_cast<uint16_t>(0xF000 + index * 16), m.program_psp};
}

void DisplayOutput(char character) {
  CountCall();
  machine().output.push_back(character);
  if (machine().config.console == sim::Console::kPrints) sim::Teletype(static_cast<uint8_t>(character));
}

void SetInterruptVector(uint8_t number, FarPointer handler) {
  sim::CountResidentCall();
  machine().SetVector(number, handler);
}

FarPointer GetInterruptVector(uint8_t number) {
  sim::CountResidentCall();
  return machine().Vector(number);
}

bool AllocateMemory(uint16_t paragraphs, uint16_t* segment) {
  CountCall();
  sim::Machine& m = machine();
  ++m.allocate_calls;
  if (m.fail_allocate) return false;
  return m.Allocate(paragraphs, m.program_psp, segment);
}

bool FreeMemory(uint16_t segment) {
  CountCall();
  ++machine().free_calls;
  return machine().Free(segment);
}

bool ResizeMemory(uint16_t segment, uint16_t paragraphs) {
  CountCall();
  sim::Machine& m = machine();
  ++m.resize_calls;
  if (m.fail_resize && segment != m.program_psp) return false;
  return m.Resize(segment, paragraphs);
}

void Terminate(uint8_t return_code) {
  sim::CountResidentCall();
  throw sim::Terminated{return_code};
}

FarPointer GetListOfLists() {
  CountCall();
  ++machine().list_of_lists_calls;
  return FarPointer{sim::kListOfListsOffset, sim::kListOfListsSegment};
}

}  // namespace platform
