// The simulated clock: a date and a time of day that advance as the program
// reads them.
#include "platform/sim/sim.h"

namespace sim {

namespace {
platform::Date date;
uint32_t hundredths;  // since midnight
}  // namespace

void ResetClock() {
  date = platform::Date{2026, 12, 22, 2};
  hundredths = ((10u * 60 + 37) * 60 + 0) * 100;
}

void SetClock(const platform::Date& new_date, uint8_t hour, uint8_t minute, uint8_t second) {
  date = new_date;
  hundredths = ((hour * 60u + minute) * 60 + second) * 100;
}

}  // namespace sim

namespace platform {

Date GetDate() {
  sim::CountCall();
  return sim::date;
}

Time GetTime() {
  sim::CountCall();
  uint32_t t = sim::hundredths++;
  return Time{static_cast<uint8_t>(t / 360000 % 24), static_cast<uint8_t>(t / 6000 % 60),
              static_cast<uint8_t>(t / 100 % 60), static_cast<uint8_t>(t % 100)};
}

}  // namespace platform
