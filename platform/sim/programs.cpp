// Simulated program execution: programs a test has put at full paths, run as
// scripted children, and a record of every execution the program asked for.
#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/sim/sim.h"

namespace sim {

namespace {

Programs the_programs;
std::map<std::string, Child> children;
std::map<std::string, uint8_t> return_codes;
std::set<std::string> damaged;

std::vector<uint8_t> Bytes(const uint8_t* at, size_t count) { return std::vector<uint8_t>(at, at + count); }

}  // namespace

Programs& programs() { return the_programs; }

uint8_t TakeHooksOut() {
  Machine& m = machine();
  if (platform::SameFarPointer(m.Vector(0x16), platform::FeederEntryAddress())) {
    m.SetVector(0x16, PreviousHandler);
    HooksIn &= static_cast<uint8_t>(~kKeyboardHookIn);
  }
  if (platform::SameFarPointer(m.Vector(0x21), platform::DosEntryAddress())) {
    m.SetVector(0x21, PreviousDosHandler);
    HooksIn &= static_cast<uint8_t>(~kDosHookIn);
  }
  return HooksIn;
}

namespace {
void AddFileFor(const std::string& full) {
  if (full.size() < 3 || files().IsFile(full)) return;
  try {
    files().AddFile(full, 4096);
  } catch (const std::invalid_argument&) {
    // No such drive, or not a DOS name: only program execution knows it.
  }
}
}  // namespace

void Programs::Add(const std::string& path, Child child, uint8_t return_code) {
  std::string full = FullPath(path);
  children[full] = child ? std::move(child) : [](const Execution&) {};
  return_codes[full] = return_code;
  damaged.erase(full);
  AddFileFor(full);
}

void Programs::AddDamaged(const std::string& path) {
  std::string full = FullPath(path);
  children.erase(full);
  damaged.insert(full);
  AddFileFor(full);
}

void ResetPrograms() {
  the_programs = Programs();
  children.clear();
  return_codes.clear();
  damaged.clear();
}

void ReleasePrograms() {
  the_programs = Programs();
  std::map<std::string, Child>().swap(children);
  return_codes.clear();  // a map keeps no room once cleared
  damaged.clear();  // a set keeps no room once cleared
}

}  // namespace sim

namespace platform {

bool ExecuteProgram(const char* path, const void* parameter_block) {
  sim::CountResidentCall();
  sim::Machine& m = sim::machine();
  const uint8_t* block = static_cast<const uint8_t*>(parameter_block);
  auto far = [&](int at) {
    return m.ResolveFar(FarPointer{static_cast<uint16_t>(block[at] | (block[at + 1] << 8)),
                                   static_cast<uint16_t>(block[at + 2] | (block[at + 3] << 8))});
  };
  sim::Execution execution;
  execution.path = path;
  execution.environment = static_cast<uint16_t>(block[0] | (block[1] << 8));
  // The count byte and the text up to its CR, 128 bytes at most, as DOS
  // copies them into the child's prefix; the two FCBs in full.
  const uint8_t* tail = far(2);
  size_t end = 1;
  while (end < 127 && tail[end] != 0x0D) ++end;
  execution.tail = sim::Bytes(tail, end + 1);
  execution.fcb1 = sim::Bytes(far(6), 37);
  execution.fcb2 = sim::Bytes(far(10), 37);
  auto child = sim::children.find(sim::FullPath(path));
  execution.ran = child != sim::children.end();
  if (!execution.ran && sim::damaged.count(sim::FullPath(path))) {
    sim::programs().executions.push_back(execution);
    return false;
  }
  if (!execution.ran && sim::files().IsFile(path)) {
    execution.ran = true;
    sim::programs().executions.push_back(execution);
    throw sim::Crashed{path};
  }
  sim::programs().executions.push_back(execution);
  if (execution.ran) {
    ++m.child_depth;
    sim::programs().child_return_code = -1;
    child->second(execution);
    --m.child_depth;
    int code = sim::programs().child_return_code;
    sim::programs().last_return_code = code >= 0 ? static_cast<uint8_t>(code) : sim::return_codes[child->first];
  }
  return execution.ran;
}

uint8_t GetReturnCode() {
  sim::CountResidentCall();
  return sim::programs().last_return_code;
}

FarPointer FeederEntryAddress() { return FarPointer{0x0200, sim::machine().program_psp}; }
FarPointer BreakEntryAddress() { return FarPointer{0x0210, sim::machine().program_psp}; }
FarPointer DosEntryAddress() { return FarPointer{0x0230, sim::machine().program_psp}; }

void PutFeederIn() {
  sim::CountResidentCall();
  sim::Machine& m = sim::machine();
  m.SetVector(0x23, BreakEntryAddress());
  m.SetVector(0x24, CriticalErrorEntryAddress());
  m.SetVector(0x21, DosEntryAddress());
  m.SetVector(0x16, FeederEntryAddress());
}

void TakeFeederOut() {
  sim::CountResidentCall();
  if (HooksIn != 0) sim::TakeHooksOut();
}

void StayResident(uint8_t return_code) {
  sim::CountResidentCall();
  sim::machine().stayed_resident = true;
  throw sim::Terminated{return_code};
}
FarPointer CriticalErrorEntryAddress() { return FarPointer{0x0220, sim::machine().program_psp}; }

}  // namespace platform
