// A small deterministic random stream keyed by up to three numbers, so that each draw of the
// simulation depends only on what it is about (seed, security, second) and not on the order in
// which anything else was computed.
#pragma once

#include <cmath>
#include <cstdint>

namespace yilan::station {

class StepRandom {
 public:
  StepRandom(uint64_t a, uint64_t b, uint64_t c)
      : state_(Mix(Mix(Mix(a) ^ b) ^ (c * 0x9E3779B97F4A7C15ull))) {}

  uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    return Mix(state_);
  }
  // In [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Standard normal (Box-Muller; the second value is dropped to keep draws independent of use).
  double Normal() {
    const double u1 = 1.0 - Uniform();
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

}  // namespace yilan::station
