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

uint32_t Key(platform::FarPointer p) { return (static_cast<uint32_t>(p.segment) << 16) | p.offset; }

uint16_t Bios(uint8_t function, bool* zero_flag) {
  switch (function) {
    case 0x00:
    case 0x10: {
      if (bios_keys.empty()) throw Runaway{};  // a real read would wait forever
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
      // The entry takes the feeder out itself, without DOS, while it is
      // the current handler.
      if ((result & kFeederOut) && platform::SameFarPointer(machine().Vector(0x16), platform::FeederEntryAddress()))
        machine().SetVector(0x16, PreviousHandler);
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
}

}  // namespace sim

namespace platform {

// Function 0Ah: reads keys until Enter, echoing them; a full buffer answers
// further characters with a bell; backspace takes the last character back.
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
  for (;;) {
    bool none = true;
    sim::KeyboardService(0x01, &none);
    // With no key to come the line ends, as at the end of redirected input.
    uint8_t c = none ? 0x0D : static_cast<uint8_t>(sim::KeyboardService(0x00));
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

bool InputStatus() {
  sim::CountCall();
  bool none = true;
  sim::KeyboardService(0x01, &none);
  return !none;
}

}  // namespace platform
