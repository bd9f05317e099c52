#pragma once

#include <cstdint>

namespace marlowen::demo {

// Small seeded generator (SplitMix64) with its own float conversion, so the pictures come out
// identical with every standard library; std distributions are implementation-defined.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : state_{seed} {}

    [[nodiscard]] std::uint64_t next()
    {
        std::uint64_t z{state_ += 0x9E3779B97F4A7C15ULL};
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }

    // Uniform in [0, 1).
    [[nodiscard]] double unit() { return static_cast<double>(next() >> 11U) * 0x1.0p-53; }

    [[nodiscard]] double range(double low, double high) { return low + (high - low) * unit(); }

    // Uniform integer in [low, high].
    [[nodiscard]] int between(int low, int high)
    {
        const auto span{static_cast<std::uint64_t>(high - low + 1)};
        return low + static_cast<int>(next() % span);
    }

    [[nodiscard]] bool chance(double probability) { return unit() < probability; }

private:
    std::uint64_t state_{0};
};

} // namespace marlowen::demo
