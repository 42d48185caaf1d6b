// The simulated machine as a whole: what the program may write, the
// variables a test reads, the run from Reset to termination, and the
// platform services that live in the machine itself (memory access, the
// program's prefix, the shrink to the resident part, console output,
// vectors, termination).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/sim/sim.h"

extern "C" char __start_mavo_state[];
extern "C" char __stop_mavo_state[];
// The program's scratch memory (MAVO_SCRATCH), where there is any.
extern "C" char __start_mavo_scratch[] __attribute__((weak));
extern "C" char __stop_mavo_scratch[] __attribute__((weak));
extern "C" char __start_mavo_resident[];
extern "C" char __stop_mavo_resident[];

namespace sim {

namespace {

Machine the_machine;
std::vector<char> fresh_state, fresh_resident;

// The vectors DOS copies into a prefix when it starts the program and puts
// back from there when the program ends, however it ends: Ctrl-C (23h) at
// offset 0Eh, critical error (24h) at 12h.
struct PrefixVector {
  uint8_t number;
  uint16_t offset;
  platform::FarPointer interpreters;
};
const PrefixVector kPrefixVectors[] = {{0x23, 0x0E, kInterpreterBreak}, {0x24, 0x12, kInterpreterCriticalError}};

// The scrambling of what a service does not return: one seed for the whole
// process, from MAVO_SIM_SEED or else from the clock, said once on standard
// error so that a failure can be replayed; each run starts the sequence
// anew from it.
uint32_t scramble_seed, scramble_state;

uint32_t ScrambleSeed() {
  static bool chosen = false;
  if (!chosen) {
    chosen = true;
    const char* given = getenv("MAVO_SIM_SEED");
    scramble_seed = given ? static_cast<uint32_t>(strtoul(given, nullptr, 0))
                          : static_cast<uint32_t>(time(nullptr)) ^ static_cast<uint32_t>(getpid());
    if (scramble_seed == 0) scramble_seed = 1;
    fprintf(stderr, "simulated DOS: what a service does not return is scrambled with seed %u (MAVO_SIM_SEED=%u replays it)\n",
            scramble_seed, scramble_seed);
  }
  return scramble_seed;
}

}  // namespace

uint16_t Scrambled() {
  // xorshift32: never 0 from a state that is not 0.
  scramble_state ^= scramble_state << 13;
  scramble_state ^= scramble_state >> 17;
  scramble_state ^= scramble_state << 5;
  return static_cast<uint16_t>(scramble_state);
}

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
// The ranges the program may write, as MayWrite finds them by walking; false
// for a chain too long to keep.
bool WalkWritable(const Machine& m, Machine::Writable* w) {
  w->count = 0;
  w->header_count = 0;
  bool kept = true;
  uint16_t next = m.first_mcb;
  m.WalkChain([&](const Machine::Block& block) {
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
  WalkChain([&](const Block& block) {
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

void Reset(const Config& config) {
  Machine& m = the_machine;
  // Every run starts with the program's globals as a fresh image has them.
  size_t state_size = static_cast<size_t>(__stop_mavo_state - __start_mavo_state);
  if (fresh_state.empty() && state_size) fresh_state.assign(__start_mavo_state, __stop_mavo_state);
  if (state_size) memcpy(__start_mavo_state, fresh_state.data(), state_size);
  // Scratch memory holds what the run before left, or other bytes: never
  // what a fresh start would clear it to.
  if (+__start_mavo_scratch != +__stop_mavo_scratch)
    memset(__start_mavo_scratch, sim::Machine::kPoison, static_cast<size_t>(__stop_mavo_scratch - __start_mavo_scratch));
  size_t resident_size = static_cast<size_t>(__stop_mavo_resident - __start_mavo_resident);
  if (fresh_resident.empty() && resident_size) fresh_resident.assign(__start_mavo_resident, __stop_mavo_resident);
  if (resident_size) memcpy(__start_mavo_resident, fresh_resident.data(), resident_size);
  scramble_state = ScrambleSeed();
  m.resident_only = false;
  m.resident_entered = false;
  m.stayed_resident = false;
  m.child_depth = 0;
  m.ClearWritten();
  m.ClearProbes();
  m.config = config;
  m.output.clear();
  m.output.reserve(4096);  // room for a usage screen: one allocation, not a dozen
  m.far_objects.clear();
  m.transfer_area = nullptr;

  LayOut(m, config);

  m.SetVector(0x16, kBiosKeyboard);
  for (const PrefixVector& v : kPrefixVectors) {
    m.SetVector(v.number, v.interpreters);
    m.SetWord(m.program_psp, v.offset, v.interpreters.offset);
    m.SetWord(m.program_psp, static_cast<uint16_t>(v.offset + 2), v.interpreters.segment);
  }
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

uint16_t FindNul(uint16_t segment, uint16_t offset, uint16_t limit) {
  while (offset < limit && PeekByte(segment, offset) != 0) ++offset;
  return offset < limit ? offset : limit;
}

void CopyBytes(uint16_t from_segment, uint16_t from, uint16_t to_segment, uint16_t to, uint16_t count) {
  for (; count != 0; --count) PokeByte(to_segment, to++, PeekByte(from_segment, from++));
}

void PutBytes(uint16_t segment, uint16_t offset, const char* bytes, uint16_t count) {
  for (; count != 0; --count) PokeByte(segment, offset++, static_cast<uint8_t>(*bytes++));
}

uint16_t ProgramSegment() { return machine().program_psp; }

char* CommandTailArea() {
  sim::Machine& m = machine();
  return reinterpret_cast<char*>(m.Span(sim::Machine::Linear(m.program_psp, dos::kPrefixCommandTail), 0x80));
}

uint16_t ProgramParagraphs() { return machine().program_paragraphs; }

void EnterResident(void* resident, const void* draft, uint16_t size) {
  sim::CountResidentCall();
  sim::Machine& m = machine();
  m.resident_entered = true;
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
  if (machine().handler_depth > 0) ++machine().dos_calls_in_handler;
  machine().SetVector(number, handler);
}

FarPointer GetInterruptVector(uint8_t number) {
  sim::CountResidentCall();
  if (machine().handler_depth > 0) ++machine().dos_calls_in_handler;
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
  if (m.fail_startup_resize && segment == m.program_psp) return false;
  return m.Resize(segment, paragraphs);
}

// DOS puts the Ctrl-C and critical-error vectors back from the prefix,
// however the program ends.
void Terminate(uint8_t return_code) {
  sim::CountResidentCall();
  sim::Machine& m = machine();
  for (const sim::PrefixVector& v : sim::kPrefixVectors)
    m.SetVector(v.number, FarPointer{m.Word(m.program_psp, v.offset), m.Word(m.program_psp, static_cast<uint16_t>(v.offset + 2))});
  throw sim::Terminated{return_code};
}

FarPointer GetListOfLists() {
  CountCall();
  ++machine().list_of_lists_calls;
  return FarPointer{sim::kListOfListsOffset, sim::kListOfListsSegment};
}

}  // namespace platform
