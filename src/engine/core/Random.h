#pragma once
// The one random generator of a run. Every draw in the game comes from here, so a seed
// replays a run exactly — on any machine: the generator is std::mt19937_64, whose output
// the standard fixes, and the mapping to ranges is our own (the standard distributions may
// differ between library versions). Shapes use rejection sampling and no transcendental
// functions, whose last bits differ between maths libraries.
//
// Main-thread only, like the rest of the game loop.
#include <cstdint>
#include <glm/glm.hpp>

namespace eng {

class Random {
public:
    static constexpr std::uint64_t kDefaultSeed = 5489; // used until init() is called

    static void init(std::uint64_t seed);
    static std::uint64_t seed();

    // [min, max): never returns max; min == max returns min. With max < min the range is
    // mirrored, (max, min]: still never max, and min can come out.
    static int range(int min, int max);
    // [min, max], both ends included (either order).
    static float range(float min, float max);
    // [0, 1], both ends included: one of 2^24 + 1 evenly spaced values.
    static float value();

    static glm::vec3 insideUnitSphere(); // uniform by volume, length <= 1
    static glm::vec2 insideUnitCircle(); // uniform by area, length <= 1
    static glm::vec3 onUnitSphere();     // uniform direction, length 1

    // The next raw 64 bits, and a uniform integer in [0, bound) without modulo bias
    // (bound 0 answers 0).
    static std::uint64_t next();
    static std::uint64_t below(std::uint64_t bound);
};

} // namespace eng
