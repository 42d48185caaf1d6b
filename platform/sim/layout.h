// The boot layout: what a test asks of the machine (Config), and where Reset
// then puts the interpreters, their environments, an outer MAVO, the
// program's own environment and its prefix in the arena (BootLayout), as DOS,
// DOSBox or FreeDOS lay them out.
#ifndef MAVO_PLATFORM_SIM_LAYOUT_H
#define MAVO_PLATFORM_SIM_LAYOUT_H

#include <stdint.h>

#include <string>
#include <vector>

namespace sim {

enum class Layout {
  // The interpreter's prefix is the block after the first memory control
  // block, its environment the block after that.
  kDos,
  // As DOSBox lays it out: the interpreter and its environment sit below the
  // first memory control block, and the block after the first is free.
  kDosBox,
  // As FreeDOS lays it out: a free block behind the first, then the
  // interpreter's prefix; its environment is the last block of memory. A
  // second interpreter names itself as its parent, as the first does (so do
  // FreeCOM's and 4DOS's under /C); only the previous-prefix pointer names
  // the one that started it.
  kFreeDos,
  // FreeDOS with SHELLHIGH: the first interpreter and its environment in
  // upper memory, which the chain of conventional memory does not reach;
  // the interpreters that /C starts lie low, below it in the chain, and name
  // themselves as their parents.
  kFreeDosHigh,
};

// Where DOS put the kernel's own prefix, which the first interpreter's
// previous-prefix pointer names on FreeDOS: no control block in front.
constexpr uint16_t kKernelPrefix = 0x0060;

// What standard output is: a file (as when the batch file redirects it), or
// the console device with a driver that answers the installation check, a
// console that interprets escape sequences without answering it (DOSBox's),
// or a console that prints them as characters (a DOS without a driver).
enum class Console { kFile, kDriver, kInterprets, kPrints };

struct Config {
  Console console = Console::kFile;
  // Standard input: the console's keyboard, or a file holding these bytes
  // (as when the batch file redirects it, `< FILE`).
  bool input_from_file = false;
  std::string input_file;
  // The active video page.
  uint8_t video_page = 0;
  // The command tail text, without count byte and CR (0 to 126 bytes).
  std::string tail;
  // The count byte DOS stores; -1 means the tail's length.
  int tail_count = -1;
  Layout layout = Layout::kDos;
  // The interpreter's environment: entries and its block size.
  std::vector<std::string> master_entries = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"};
  uint16_t master_paragraphs = 0x20;
  // The interpreter's prefix holds 0 at offset 2Ch (kDos and kFreeDos
  // layouts; DOSBox has no control block behind its interpreter).
  bool interpreter_environment_word_zero = false;
  // A second interpreter between the first and the program, as COMMAND /C
  // starts one to run a batch file: its prefix names the first as its parent
  // (itself in the kFreeDos layout), its environment block holds the first
  // one's entries, or raw bytes, in a block of its own size.
  bool second_interpreter = false;
  // Interpreters behind the second, each started by the one before with /C
  // (a batch file three to five interpreters deep); the last runs the
  // batch file. Each gets a copy of its parent's entries.
  uint8_t deeper_interpreters = 0;
  uint16_t second_paragraphs = 0x10;
  std::vector<uint8_t> second_raw;
  bool use_second_raw = false;
  // An outer MAVO between the interpreter that runs the batch file and the
  // program, as SENDKEY starts one: the same image at offset 100h of its
  // prefix, its environment a copy of the interpreter's.
  bool outer_mavo = false;
  // Raw bytes for the master block instead of entries (written from offset
  // 0, the rest of the block zero).
  std::vector<uint8_t> master_raw;
  bool use_master_raw = false;
  // What the interpreter keeps behind its entries' terminating NUL: the
  // count of the texts that follow and the texts (FreeCOM: a count of 0;
  // 4DOS: 1 and its name). Not with master_raw.
  std::vector<uint8_t> master_trailer;
  // The program's own environment block as DOS builds it: the master's
  // entries, the terminating NUL and the trailer. Raw bytes replace it.
  std::vector<uint8_t> own_raw;
  bool use_own_raw = false;
  // Paragraphs of the own block beyond what its contents need.
  uint16_t own_slack_paragraphs = 0;
  // A block that DOS allocated right after the own environment (owned by
  // nobody in particular), which keeps the own block from growing in place.
  uint16_t blocker_paragraphs = 0;
  // Last paragraph of conventional memory (exclusive).
  uint16_t memory_top = 0xA000;
  uint64_t call_limit = 2000000;
};

// A config with only the command tail set.
Config WithTail(const std::string& tail);

// The segments of the machine as laid out for the run.
struct BootLayout {
  uint16_t interpreter_psp = 0;
  uint16_t master_segment = 0;   // the first interpreter's environment block
  // The interpreter that runs the batch file and its environment block: the
  // second interpreter when there is one, otherwise the first.
  uint16_t caller_psp = 0;
  uint16_t caller_segment = 0;
  // The environment blocks of every interpreter, from the first to the one
  // that runs the batch file.
  std::vector<uint16_t> interpreter_environments;
  uint16_t outer_psp = 0;          // the outer MAVO, 0 when there is none
  uint16_t outer_environment = 0;
  uint16_t program_psp = 0;
  uint16_t program_environment = 0;
  uint16_t program_paragraphs = 0x0300;  // what the program keeps
  // The prefix and the resident part: what the program keeps while a child
  // runs.
  uint16_t resident_paragraphs = 0x0090;
};

// Where the list of lists is (function 52h); the word just below it names
// the first memory control block.
constexpr uint16_t kListOfListsSegment = 0x0070;
constexpr uint16_t kListOfListsOffset = 0x0026;

class Machine;
// Writes the control blocks, prefixes, environments and the command tail of
// the config into the machine's cleared memory, and records where they are.
void LayOut(Machine& m, const Config& config);

}  // namespace sim

#endif  // MAVO_PLATFORM_SIM_LAYOUT_H
