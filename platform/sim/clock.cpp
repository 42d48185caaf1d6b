// The simulated clock: a date and a time of day that advance as the program
// reads them, by a hundredth of a second per reading unless a test sets
// another step. A test may also script the seconds field of the next
// readings.
#include "platform/sim/sim.h"

namespace sim {

namespace {
platform::Date date;
uint32_t hundredths;  // since midnight
uint32_t step;
std::vector<uint8_t> scripted_seconds;
size_t next_scripted;
uint64_t readings;
}  // namespace

void ResetClock() {
  date = platform::Date{2026, 12, 22, 2};
  hundredths = ((10u * 60 + 37) * 60 + 0) * 100;
  step = 1;
  scripted_seconds.clear();
  next_scripted = 0;
  readings = 0;
}

void ReleaseClock() { std::vector<uint8_t>().swap(scripted_seconds); }

void SetClock(const platform::Date& new_date, uint8_t hour, uint8_t minute, uint8_t second) {
  date = new_date;
  hundredths = ((hour * 60u + minute) * 60 + second) * 100;
}

void SetClockStep(uint32_t hundredths_per_reading) { step = hundredths_per_reading; }

void ScriptSeconds(const std::vector<uint8_t>& seconds) {
  scripted_seconds = seconds;
  next_scripted = 0;
}

uint64_t TimeReadings() { return readings; }

}  // namespace sim

namespace platform {

Date GetDate() {
  sim::CountCall();
  return sim::date;
}

Time GetTime() {
  sim::CountCall();
  ++sim::readings;
  uint32_t t = sim::hundredths;
  sim::hundredths = (sim::hundredths + sim::step) % (24u * 60 * 60 * 100);
  Time time{static_cast<uint8_t>(t / 360000 % 24), static_cast<uint8_t>(t / 6000 % 60),
            static_cast<uint8_t>(t / 100 % 60), static_cast<uint8_t>(t % 100)};
  if (sim::next_scripted < sim::scripted_seconds.size()) time.second = sim::scripted_seconds[sim::next_scripted++];
  return time;
}

}  // namespace platform
