// The simulated keyboard: the BIOS buffer, the interrupt 16h chain and DOS
// console input, which reads its keys through that chain as DOS does.
#include "platform/sim/sim.h"

namespace sim {

namespace {

std::vector<uint16_t> bios_keys;
std::map<uint32_t, KeyboardHandler> handlers;
// Keys that reach the BIOS buffer once the keyboard service has been asked
// this many times, in order of arrival; the count of requests so far.
std::vector<std::pair<uint64_t, uint16_t>> arriving_keys;
uint64_t requests;
// The bytes of a redirected standard input read so far; the scan code that
// character input hands out after the 0 of a key without a character (0
// when none is due).
size_t input_read;
uint8_t pending_scan;

// How often DOS's line input asks for a key before the machine counts it
// as one that never comes: more than sixteen of SENDKEY's pauses.
constexpr int kKeyWaitChecks = 4200;

uint32_t Key(platform::FarPointer p) { return (static_cast<uint32_t>(p.segment) << 16) | p.offset; }

uint16_t Bios(uint8_t function, bool* zero_flag) {
  switch (function) {
    case 0x00:
    case 0x10: {
      // A read waits for the next key that arrives; with none to come a
      // real read would wait forever.
      if (bios_keys.empty() && !arriving_keys.empty()) {
        bios_keys.push_back(arriving_keys.front().second);
        arriving_keys.erase(arriving_keys.begin());
      }
      if (bios_keys.empty()) throw Runaway{};
      uint16_t key = bios_keys.front();
      bios_keys.erase(bios_keys.begin());
      return key;
    }
    case 0x01:
    case 0x11:
      if (zero_flag) *zero_flag = bios_keys.empty();
      return bios_keys.empty() ? 0 : bios_keys.front();
    default:
      return 0;
  }
}

}  // namespace

std::vector<uint16_t>& BiosKeys() { return bios_keys; }

void TypeKeys(const std::string& text) {
  for (char c : text) bios_keys.push_back(static_cast<uint8_t>(c));
}

void InstallKeyboardHandler(platform::FarPointer address, KeyboardHandler handler) {
  handlers[Key(address)] = std::move(handler);
}

void KeyArrivesAfter(uint64_t request_count, uint16_t key) {
  auto at = arriving_keys.begin();
  while (at != arriving_keys.end() && at->first <= request_count) ++at;
  arriving_keys.insert(at, {request_count, key});
}

uint64_t KeyboardRequests() { return requests; }

uint16_t KeyboardServiceAt(platform::FarPointer vector, uint8_t function, bool* zero_flag) {
  if (platform::SameFarPointer(vector, kBiosKeyboard)) return Bios(function, zero_flag);
  // The feeder's entry: reads and checks go to its compiled part, which may
  // hand them on; every other function goes straight to the previous handler.
  if (platform::SameFarPointer(vector, platform::FeederEntryAddress())) {
    if ((function & 0xEE) == 0) {
      ++machine().handler_depth;
      uint32_t result = FeederAnswer(function);
      --machine().handler_depth;
      // The entry takes the hooks out itself, without DOS, each while it is
      // the current handler.
      if (result & kFeederOut) TakeHooksOut();
      if (!(result & kFeederPassOn)) {
        if ((function & 1) && zero_flag) *zero_flag = !(result & kFeederKey);
        return static_cast<uint16_t>(result);
      }
    }
    return KeyboardServiceAt(PreviousHandler, function, zero_flag);
  }
  auto handler = handlers.find(Key(vector));
  if (handler != handlers.end()) return handler->second(function, zero_flag);
  // A vector that leads nowhere: the machine would crash.
  throw Runaway{};
}

uint16_t KeyboardService(uint8_t function, bool* zero_flag) {
  ++requests;
  while (!arriving_keys.empty() && arriving_keys.front().first < requests) {
    bios_keys.push_back(arriving_keys.front().second);
    arriving_keys.erase(arriving_keys.begin());
  }
  return KeyboardServiceAt(machine().Vector(0x16), function, zero_flag);
}

void FlushKeyboard() {
  // The feeder's interrupt 21h entry, in front of DOS, leaves the flush out.
  if (platform::SameFarPointer(machine().Vector(0x21), platform::DosEntryAddress())) return;
  bool none = false;
  while (KeyboardService(0x01, &none), !none) KeyboardService(0x00);
}

void ReleaseKeyboard() {
  std::vector<uint16_t>().swap(bios_keys);
  std::map<uint32_t, KeyboardHandler>().swap(handlers);
  std::vector<std::pair<uint64_t, uint16_t>>().swap(arriving_keys);
}

void ResetKeyboard() {
  bios_keys.clear();
  bios_keys.reserve(256);
  handlers.clear();
  arriving_keys.clear();
  requests = 0;
  input_read = 0;
  pending_scan = 0;
}

namespace {

// DOS's Ctrl-C check in its character functions, on a key the keyboard
// service has just reported or handed out: a Ctrl-C is taken, DOS echoes ^C
// and a line end and calls interrupt 23h, where the interpreter's handler
// ends the program.
void CheckCtrlC(uint16_t key, bool taken) {
  if ((key & 0xFF) != 0x03) return;
  if (!taken) KeyboardService(0x00);
  machine().output += "^C\r\n";
  machine().ended_by_ctrl_c = true;
  platform::Terminate(0);
}

}  // namespace

}  // namespace sim

namespace platform {

// Function 0Ah: reads keys, or the bytes of a redirected input, until Enter,
// echoing them; a full buffer answers further characters with a bell;
// backspace takes the last character back.
// Extended keys (character 0: function and cursor keys) edit DOS's template,
// which is empty here, so they add nothing to the line. The echo goes where
// DOS's character output goes: standard output, and the screen when that is
// a console that prints.
void BufferedKeyboardInput(uint8_t* buffer) {
  sim::CountCall();
  sim::Machine& m = sim::machine();
  auto echo = [&m](const char* text) {
    for (; *text; ++text) {
      m.output.push_back(*text);
      if (m.config.console == sim::Console::kPrints) sim::Teletype(static_cast<uint8_t>(*text));
    }
  };
  uint8_t capacity = buffer[0];
  uint8_t count = 0;
  if (capacity == 0) return;
  const sim::Config& config = m.config;
  for (;;) {
    // A redirected standard input is read byte by byte through its handle.
    // At the keyboard DOS waits for the next key, asking whether one is
    // there until it is, so that a key held back behind pauses (SENDKEY's
    // \300) still comes. With nothing more to come the line ends.
    uint8_t c = 0x0D;
    if (config.input_from_file) {
      if (sim::input_read < config.input_file.size()) c = static_cast<uint8_t>(config.input_file[sim::input_read++]);
    } else {
      bool none = true;
      for (int asked = 0; none && asked < sim::kKeyWaitChecks; ++asked) sim::KeyboardService(0x01, &none);
      if (!none) c = static_cast<uint8_t>(sim::KeyboardService(0x00));
    }
    if (c == 0x0D) {
      buffer[2 + count] = 0x0D;
      echo("\r");
      break;
    }
    if (c == 0) continue;
    if (c == 0x08) {
      if (count > 0) {
        --count;
        echo("\b \b");
      }
      continue;
    }
    if (count + 1 >= capacity) {
      echo("\a");
      continue;
    }
    buffer[2 + count++] = c;
    char typed[2] = {static_cast<char>(c), 0};
    echo(typed);
  }
  buffer[1] = count;
}

uint8_t CharacterInput() {
  sim::CountCall();
  const sim::Config& config = sim::machine().config;
  if (config.input_from_file) {
    // What DOS reads past the end of a file here differs from one DOS to
    // another: a program that relies on it fails.
    if (sim::input_read >= config.input_file.size()) throw sim::Runaway{};
    return static_cast<uint8_t>(config.input_file[sim::input_read++]);
  }
  if (sim::pending_scan != 0) {
    uint8_t scan = sim::pending_scan;
    sim::pending_scan = 0;
    return scan;
  }
  uint16_t key = sim::KeyboardService(0x00);
  sim::CheckCtrlC(key, true);
  if ((key & 0xFF) == 0) sim::pending_scan = static_cast<uint8_t>(key >> 8);
  return static_cast<uint8_t>(key);
}

uint16_t ReadHandle(uint16_t handle, void* buffer, uint16_t count) {
  sim::CountCall();
  const sim::Config& config = sim::machine().config;
  // Only a redirected standard input is a file the program may read.
  if (handle != 0 || !config.input_from_file) throw sim::Runaway{};
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  uint16_t n = 0;
  while (n < count && sim::input_read < config.input_file.size())
    bytes[n++] = static_cast<uint8_t>(config.input_file[sim::input_read++]);
  return n;
}

// A file is ready up to its end; at the console DOS checks for Ctrl-C, then
// asks the keyboard service.
bool InputStatus() {
  sim::CountCall();
  const sim::Config& config = sim::machine().config;
  if (config.input_from_file) return sim::input_read < config.input_file.size();
  bool none = true;
  uint16_t key = sim::KeyboardService(0x01, &none);
  if (!none) sim::CheckCtrlC(key, false);
  return !none;
}

}  // namespace platform
