// The simulated DOS machine behind the host build. Its parts have headers of
// their own:
//   memory.h   1 MB of memory, the memory-control-block chain, environment
//              blocks and interrupt vectors
//   layout.h   what a test asks for (Config) and where Reset puts the
//              interpreters, environments and prefixes (BootLayout, LayOut)
//   probes.h   what a test reads of a run or sets to make services fail
//   devices.h  keyboard, drives and files, expanded memory, clock, program
//              execution and the text screen
// This header puts them together in the Machine and runs the program.
//
// A test describes the machine with a Config, calls Reset, adjusts the
// machine's parts if it wants to, then Run()s the program once.
//
// Where the machine is not DOS:
// - The program's image is not in simulated memory. Its code and globals
//   are the host's; the image at the prefix's offset 100h is a few marker
//   bytes, and FarAddress gives host objects far addresses of their own
//   (program segment, offsets from F000h up) that only the machine's own
//   services resolve. A read of the image through PeekByte sees the marker,
//   not the program. After the shrink to the resident part the program's
//   globals outside it are overwritten with poison, standing in for the
//   memory DOS hands on.
// - A child program gets no memory: program execution neither allocates a
//   block for it nor builds its prefix and environment; the child is a host
//   function that sees the execution's path, tail, FCBs and environment
//   word. How much memory a child would get is measured in DOS (bench/).
#ifndef MAVO_PLATFORM_SIM_SIM_H
#define MAVO_PLATFORM_SIM_SIM_H

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/devices.h"
#include "platform/sim/layout.h"
#include "platform/sim/memory.h"
#include "platform/sim/probes.h"

namespace sim {

// Thrown by Terminate: the program's end, with its return code.
struct Terminated {
  uint8_t code;
};
// Thrown when the program makes more platform calls than the run allows.
struct Runaway {};
// Thrown when the program has DOS load a file that is not a program: DOS
// loads any file without an executable header as a .COM image and jumps into
// it, and the machine runs the file's bytes as code.
struct Crashed {
  std::string path;
};

struct RunResult {
  bool terminated = false;   // ended through Terminate
  bool runaway = false;      // stopped after too many platform calls
  bool crashed = false;      // ran a file that is not a program (Crashed)
  uint8_t exit_code = 0xFF;
  std::string output;        // every byte written with function 02h
};

class Machine : public Memory, public BootLayout, public Probes {
 public:
  Config config;
  // Every byte written with function 02h.
  std::string output;

  // Set once the program has shrunk to its resident part. The block's freed
  // paragraphs then hold the poison byte, the program's other globals too,
  // and calls from outside the resident part are recorded (Probes).
  bool resident_only = false;
  // Set once the program has gone on in its resident part (SENDKEY), with
  // the block shrunk or not.
  bool resident_entered = false;
  // Set when the program ended with function 31h, keeping its block.
  bool stayed_resident = false;
  int child_depth = 0;
  uint16_t environment_at_shrink = 0;
  static constexpr uint8_t kPoison = 0xF4;
  void* transfer_area = nullptr;

  // Whether the program may write this byte: it lies in a block the program
  // owns, or inside the first or the calling interpreter's environment.
  bool MayWrite(uint32_t linear) const;
  bool MayWriteByWalking(uint32_t linear) const;

  // The value of a variable in the first interpreter's / the calling
  // interpreter's / own environment ("" if absent; the name compared exactly
  // as stored).
  std::string MasterVariable(const std::string& name) const;
  std::string CallerVariable(const std::string& name) const;
  std::string OwnVariable(const std::string& name) const;
  // The segment the program currently names as its own environment.
  uint16_t OwnEnvironmentSegment() const;

  // Far addresses of host objects of the program (see FarAddress).
  std::vector<const void*> far_objects;
  const uint8_t* ResolveFar(platform::FarPointer pointer);
};

Machine& machine();

// Every platform function counts itself here; past the run's limit the run
// stops with Runaway. The resident part's services count themselves with
// CountResidentCall; any other call made after the program has shrunk to its
// resident part is recorded as one made from outside it.
void CountCall(const char* function = __builtin_FUNCTION());
void CountResidentCall();

// A value for a register that a service does not return: the machine puts
// one into every such register of the services that hand back registers
// (the video service) and into every result a failing service leaves
// undefined, so that code relying on them fails here as it would on a
// machine whose resident programs change them.
uint16_t Scrambled();

// Builds the machine for one run.
void Reset(const Config& config);
// Runs the program from start-up to termination.
RunResult Run();
// Reset and Run in one.
RunResult Run(const Config& config);
// Gives back all the heap the machine's parts hold for a run (the memory
// image stays), so that a run with Reset before and Release after leaves the
// heap as it found it: the fuzzer then knows without a second run that
// nothing leaked. Reset comes before the next Run.
void Release();

}  // namespace sim

#endif  // MAVO_PLATFORM_SIM_SIM_H
