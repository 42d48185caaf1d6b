// The boot layout: the chain, the interpreters and their environments, an
// outer MAVO, and the program's own environment, prefix and command tail,
// as DOS, DOSBox and FreeDOS lay them out.
#include <algorithm>

#include "platform/sim/sim.h"
#include "platform/structures.h"

namespace sim {

namespace {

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
  for (size_t i = 0; i < bytes.size(); ++i) machine().At(segment, static_cast<uint16_t>(i)) = bytes[i];
}

uint16_t ParagraphsFor(size_t bytes) { return static_cast<uint16_t>((bytes + 15) / 16); }

// A program segment prefix: INT 20h at offset 0, the parent and the
// environment words, and the pointer to the previous prefix (offset 38h:
// the program that was running when DOS made this one; FFFF:FFFF where the
// DOS keeps none).
void WritePrefix(uint16_t psp, uint16_t parent, uint16_t environment, uint16_t top, uint16_t previous = 0xFFFF) {
  Machine& m = machine();
  m.SetWord(psp, dos::kPrefixInt20, dos::kInt20);
  m.SetWord(psp, 2, top);
  m.SetWord(psp, dos::kPrefixParent, parent);
  m.SetWord(psp, dos::kPrefixEnvironment, environment);
  m.SetWord(psp, dos::kPrefixPreviousOffset, previous == 0xFFFF ? 0xFFFF : 0);
  m.SetWord(psp, dos::kPrefixPrevious, previous);
  m.At(psp, dos::kPrefixCommandTail) = 0;
  m.At(psp, dos::kPrefixCommandTail + 1) = 0x0D;
}

// The first bytes of the program's image, as DOS loads it at offset 100h.
void WriteImage(uint16_t psp) {
  static const char kImage[] = "\xFC\x66\xBCMAVO image";
  for (size_t i = 0; i + 1 < sizeof kImage; ++i) machine().At(psp, static_cast<uint16_t>(0x100 + i)) = kImage[i];
}

}  // namespace

void LayOut(Machine& m, const Config& config) {
  std::vector<uint8_t> master = config.use_master_raw ? config.master_raw : EnvironmentBytes(config.master_entries);
  if (!config.use_master_raw) master.insert(master.end(), config.master_trailer.begin(), config.master_trailer.end());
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
  } else if (config.layout == Layout::kFreeDos) {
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
                config.interpreter_environment_word_zero ? 0 : m.master_segment, config.memory_top, kKernelPrefix);
    next = static_cast<uint16_t>(m.interpreter_psp + interpreter_size);
  } else {
    // Conventional memory: a system block and a free one, the rest for the
    // programs, its last block ending where upper memory begins. There, as
    // SHELLHIGH leaves it: a system block, the interpreter, its
    // environment, and the rest of upper memory free.
    m.first_mcb = 0x0100;
    m.WriteMcb(0x0100, 'M', 0x0008, 0x0010);
    m.WriteMcb(0x0111, 'M', 0x0000, 0x0006);
    next = 0x0118;
    const uint16_t upper = 0xC000, interpreter_size = 0x00B7;
    m.SetWord(kListOfListsSegment, kListOfListsOffset + dos::kListFirstUpperBlock, top);
    m.WriteMcb(top, 'M', 0x0008, static_cast<uint16_t>(upper - top - 1));
    m.interpreter_psp = static_cast<uint16_t>(upper + 1);
    m.WriteMcb(upper, 'M', m.interpreter_psp, interpreter_size);
    uint16_t environment_mcb = static_cast<uint16_t>(m.interpreter_psp + interpreter_size);
    m.master_segment = static_cast<uint16_t>(environment_mcb + 1);
    m.WriteMcb(environment_mcb, 'M', m.interpreter_psp, config.master_paragraphs);
    uint16_t free_mcb = static_cast<uint16_t>(m.master_segment + config.master_paragraphs);
    m.WriteMcb(free_mcb, 'Z', 0x0000, static_cast<uint16_t>(0xE000 - free_mcb - 1));
    WritePrefix(m.interpreter_psp, m.interpreter_psp,
                config.interpreter_environment_word_zero ? 0 : m.master_segment, config.memory_top, kKernelPrefix);
  }
  if (config.layout == Layout::kFreeDos || config.layout == Layout::kFreeDosHigh) {
    // The kernel's prefix, outside the chain.
    m.SetWord(kKernelPrefix, dos::kPrefixInt20, dos::kInt20);
  }
  Store(m.master_segment, master);
  m.caller_psp = m.interpreter_psp;
  m.caller_segment = m.master_segment;
  m.interpreter_environments = {m.master_segment};
  m.outer_psp = m.outer_environment = 0;

  // Each interpreter that /C starts: DOS gives it an environment block,
  // then its own block; FreeDOS's name themselves as their parents.
  int interpreters = config.second_interpreter ? 1 + config.deeper_interpreters : 0;
  for (int level = 0; level < interpreters; ++level) {
    std::vector<uint8_t> bytes = config.use_second_raw && level == interpreters - 1
                                     ? config.second_raw
                                     : EnvironmentBytes(m.Entries(m.caller_segment));
    bytes.resize(std::min<size_t>(bytes.size(), static_cast<size_t>(config.second_paragraphs) * 16));
    const uint16_t size = 0x0040;
    uint16_t psp = static_cast<uint16_t>(next + 1 + config.second_paragraphs + 1);
    m.WriteMcb(next, 'M', psp, config.second_paragraphs);
    m.WriteMcb(static_cast<uint16_t>(psp - 1), 'M', psp, size);
    bool names_itself = config.layout == Layout::kFreeDos || config.layout == Layout::kFreeDosHigh;
    uint16_t started_by = m.caller_psp;
    m.caller_psp = psp;
    m.caller_segment = static_cast<uint16_t>(next + 1);
    Store(m.caller_segment, bytes);
    m.interpreter_environments.push_back(m.caller_segment);
    WritePrefix(psp, names_itself ? psp : started_by, m.caller_segment, top, started_by);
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
    WritePrefix(m.outer_psp, parent, m.outer_environment, top, parent);
    WriteImage(m.outer_psp);
    next = static_cast<uint16_t>(m.outer_psp + m.program_paragraphs);
    parent = m.outer_psp;
    parent_environment = m.outer_environment;
  }

  // The list of lists: the word just below the pointer names the first block.
  m.SetWord(kListOfListsSegment, static_cast<uint16_t>(kListOfListsOffset + dos::kListFirstBlock), m.first_mcb);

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
  WritePrefix(m.program_psp, parent, m.program_environment, top, parent);
  WriteImage(m.program_psp);

  // The command tail.
  size_t length = std::min<size_t>(config.tail.size(), 126);
  m.At(m.program_psp, dos::kPrefixCommandTail) = static_cast<uint8_t>(config.tail_count >= 0 ? config.tail_count : static_cast<int>(length));
  for (size_t i = 0; i < length; ++i) m.At(m.program_psp, static_cast<uint16_t>(dos::kPrefixCommandTail + 1 + i)) = static_cast<uint8_t>(config.tail[i]);
  m.At(m.program_psp, static_cast<uint16_t>(dos::kPrefixCommandTail + 1 + length)) = 0x0D;
}

}  // namespace sim
