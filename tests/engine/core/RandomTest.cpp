#include "engine/core/Random.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

namespace {

using eng::Random;

TEST(Random, IntRangeExcludesMaxAndCoversEverythingBelowIt) {
    struct Case {
        int min, max, lowest, highest; // the values that must come out at the ends
    };
    const Case cases[] = {
        {0, 10, 0, 9},
        {-5, 5, -5, 4},
        {3, 4, 3, 3},
        {10, 0, 1, 10}, // mirrored: (max, min]
        {-1, -3, -2, -1},
        {7, 7, 7, 7},
    };
    Random::init(1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range(" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = Random::range(c.min, c.max);
            ASSERT_GE(v, c.lowest);
            ASSERT_LE(v, c.highest);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1); // every value shows up
    }
}

TEST(Random, IntRangeOverTheWholeIntSpanStaysInside) {
    Random::init(99);
    bool negative = false, positive = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, IntRangeIsUnbiased) {
    // 3 does not divide 2^64: a plain modulo would still be fair to within 1e-19 here, so
    // check the spread instead, which a broken mapping (e.g. using few bits) would fail.
    Random::init(5);
    int counts[3] = {};
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) ++counts[Random::range(0, 3)];
    for (const int n : counts) EXPECT_NEAR(n, kDraws / 3, 400);
}

TEST(Random, FloatRangeStaysWithinBothEndsInEitherOrder) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 2.5f}, {5.0f, 1.0f}, {0.1f, 0.7f}, {-FLT_MAX, FLT_MAX}, {3.0f, 3.0f}};
    Random::init(77);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range(" << c.a << ", " << c.b << ")");
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        float least = hi, most = lo;
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // Both ends are approached: within 0.1% of the span.
        EXPECT_LE(static_cast<double>(least) - lo, (static_cast<double>(hi) - lo) * 1e-3);
        EXPECT_LE(static_cast<double>(hi) - most, (static_cast<double>(hi) - lo) * 1e-3);
    }
    float least = 1.0f, most = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::value();
        least = std::min(least, v);
        most = std::max(most, v);
    }
    EXPECT_GE(least, 0.0f);
    EXPECT_LE(most, 1.0f);
}

// Draws every kind once per round, so that any change in how many raw numbers a call
// consumes shows up as a different sequence.
std::vector<double> drawMixed(int rounds) {
    std::vector<double> out;
    for (int i = 0; i < rounds; ++i) {
        out.push_back(Random::range(0, 100));
        out.push_back(Random::range(-1.0f, 1.0f));
        out.push_back(Random::value());
        const glm::vec3 s = Random::insideUnitSphere();
        out.insert(out.end(), {s.x, s.y, s.z});
        const glm::vec2 c = Random::insideUnitCircle();
        out.insert(out.end(), {c.x, c.y});
        out.push_back(Random::onUnitSphere().y);
    }
    return out;
}

TEST(Random, ASeedReplaysTheRun) {
    Random::init(42);
    EXPECT_EQ(Random::seed(), 42u);
    const std::vector<double> first = drawMixed(200);
    Random::init(42);
    EXPECT_EQ(drawMixed(200), first);
    Random::init(43);
    EXPECT_NE(drawMixed(200), first);
}

TEST(Random, TheSameSeedGivesTheSameNumbersOnEveryMachine) {
    // The generator's 10000th output is fixed by the C++ standard; our mapping on top of it is
    // fixed by these figures. Changing either breaks recorded replays.
    Random::init(std::mt19937_64::default_seed);
    for (int i = 0; i < 9999; ++i) Random::next();
    EXPECT_EQ(Random::next(), 9981545732273789042ull);

    Random::init(2024);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(Random::range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{74, 69, 81, 14, 12, 77, 16, 5}));
    EXPECT_EQ(Random::value(), 1276351.0f / 16777216.0f);
}

TEST(Random, InsideUnitSphereIsUniformByVolume) {
    Random::init(11);
    constexpr int kDraws = 40000;
    int innerHalf = 0, positiveX = 0;
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec3 p = Random::insideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        innerHalf += glm::length(p) <= 0.5f;
        positiveX += p.x > 0.0f;
    }
    // A ball of half the radius holds an eighth of the volume (a uniform radius would put
    // half the points there).
    EXPECT_NEAR(innerHalf / double(kDraws), 0.125, 0.01);
    EXPECT_NEAR(positiveX / double(kDraws), 0.5, 0.015);
}

TEST(Random, InsideUnitCircleIsUniformByArea) {
    Random::init(12);
    constexpr int kDraws = 40000;
    int innerHalf = 0;
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec2 p = Random::insideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        innerHalf += glm::length(p) <= 0.5f;
    }
    EXPECT_NEAR(innerHalf / double(kDraws), 0.25, 0.012);
}

TEST(Random, OnUnitSphereHasLengthOneAndNoFavouredDirection) {
    Random::init(13);
    constexpr int kDraws = 40000;
    glm::dvec3 sum(0.0);
    int upperCap = 0;
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec3 p = Random::onUnitSphere();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        sum += glm::dvec3(p);
        upperCap += p.y > 0.5f; // a cap above y = 0.5 holds a quarter of the sphere's area
    }
    EXPECT_LT(glm::length(sum / double(kDraws)), 0.02);
    EXPECT_NEAR(upperCap / double(kDraws), 0.25, 0.012);
}

} // namespace
