#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace eng {
namespace {

struct RandomState {
    std::uint64_t seed = Random::kDefaultSeed;
    std::mt19937_64 engine{Random::kDefaultSeed};
};

RandomState& state() {
    static RandomState s;
    return s;
}

constexpr std::uint64_t kValueSteps = std::uint64_t{1} << 24; // a float holds 24 bits exactly

} // namespace

void Random::init(std::uint64_t seed) {
    RandomState& s = state();
    s.seed = seed;
    s.engine.seed(seed);
}

std::uint64_t Random::seed() { return state().seed; }

std::uint64_t Random::next() { return state().engine(); }

std::uint64_t Random::below(std::uint64_t bound) {
    if (bound == 0) return 0;
    // Draws under `threshold` would make the low residues more likely; 2^64 mod bound of
    // them are thrown away.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t r = next();
        if (r >= threshold) return r % bound;
    }
}

int Random::range(int min, int max) {
    if (min == max) return min;
    if (min < max) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(min + static_cast<std::int64_t>(below(span)));
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(min) - max);
    return static_cast<int>(min - static_cast<std::int64_t>(below(span)));
}

float Random::value() {
    return static_cast<float>(static_cast<double>(below(kValueSteps + 1)) / static_cast<double>(kValueSteps));
}

float Random::range(float min, float max) {
    const float t = value();
    if (t == 1.0f) return max; // min + (max - min) may round past or short of max
    // In double so that a span like [-FLT_MAX, FLT_MAX] does not overflow.
    const double r = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    const float lo = std::fmin(min, max), hi = std::fmax(min, max);
    return std::fmin(std::fmax(static_cast<float>(r), lo), hi);
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        const glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        const glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        const glm::vec3 p = insideUnitSphere();
        const float len2 = glm::dot(p, p);
        // Points near the centre would give a poorly rounded direction.
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

} // namespace eng
