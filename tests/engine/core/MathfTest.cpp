/*
 * Exercises the eng::math helpers, mostly by running tables of inputs against expected results.
 * Each table loop opens a SCOPED_TRACE or streams the input, so a failure names the row that
 * caused it. Scalars are compared exactly or within a few float steps, while vectors and rotations
 * go through two tolerance helpers, since rounding differs by path. Tests that expect an error, or
 * expect none, hold a LogCapture and read what was logged during its lifetime. The randomised
 * tests seed the shared generator first, so a failing draw comes back on the next run.
 */
#include "engine/core/Mathf.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

namespace m = eng::math;
using eng::LogCapture;
using eng::LogLevel;

// The tolerance is absolute and applies per component, so it suits values around unit size; a
// failure reports which axis is off.
void expectVecNear(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Two quaternions name the same rotation when they are equal or opposite.
void expectSameRotation(const glm::quat& got, const glm::quat& want, float tolerance = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and fabs
    // folds the two signs together. A tolerance of 1e-4 therefore lets through an angle of roughly
    // 1.6 degrees.
    EXPECT_NEAR(std::fabs(glm::dot(got, want)), 1.0f, tolerance)
        << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z << ") want (" << want.w
        << ", " << want.x << ", " << want.y << ", " << want.z << ")";
}

TEST(Mathf, RoundingSendsHalvesToEven) {
    struct Case {
        float in, out;
    };
    // 0.49999997f is the float just below a half: adding 0.5 and flooring would give 1. At
    // 8388609, which is 2^23 + 1, floats are whole numbers one apart, so adding 0.5 would move the
    // value to its neighbour.
    const Case cases[] = {
        {10.5f, 10}, {11.5f, 12}, {-10.5f, -10}, {-11.5f, -12}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2},
        {-0.5f, 0}, {10.4f, 10}, {10.6f, 11}, {-10.6f, -11}, {0.49999997f, 0}, {8388609.0f, 8388609.0f},
        {-3.0f, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(m::roundHalfEven(c.in), c.out);
        EXPECT_EQ(m::roundToInt(c.in), static_cast<int>(c.out));
    }
    // Values beyond int saturate and NaN becomes 0. A plain cast of any of these three would be
    // undefined behaviour.
    EXPECT_EQ(m::roundToInt(3e9f), INT_MAX);
    EXPECT_EQ(m::roundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(m::roundToInt(std::nanf("")), 0);
    EXPECT_TRUE(std::isinf(m::roundHalfEven(INFINITY)));
}

TEST(Mathf, RoundToDecimalsRoundsTheStoredValueHalvesToEven) {
    struct Case {
        double in;
        int decimals;
        double out;
    };
    // The last rows fix the edges: more decimals than a double holds leave the value as it is, and
    // a negative count acts as 0, so 7.25 at -1 gives 7 and not 10.
    const Case cases[] = {
        {2.5, 0, 2.0},       {3.5, 0, 4.0},      {0.125, 2, 0.12},    {0.375, 2, 0.38},  {-0.125, 2, -0.12},
        {2.675, 2, 2.67},    // stored as 2.67499999...: below the half
        {1.005, 2, 1.0},     // stored as 1.00499999...
        {123.456, 1, 123.5}, {0.1 + 0.2, 15, 0.3}, {1234.5678, 20, 1234.5678}, {7.25, -1, 7.0},
        {1e300, 3, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " to " << c.decimals);
        // The comparison is exact, so the result must be the very double that the decimal literal
        // stands for.
        EXPECT_EQ(m::roundTo(c.in, c.decimals), c.out);
    }
}

TEST(Mathf, InterpolationClampsItsFraction) {
    struct Case {
        float a, b, t, out;
    };
    // Fractions of -1 and 2 land on the ends. The fourth row runs downwards: 10 + (-20 * 0.25) =
    // 5.
    const Case cases[] = {{0, 10, 0.5f, 5}, {0, 10, -1, 0}, {0, 10, 2, 10}, {10, -10, 0.25f, 5}, {3, 3, 0.7f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.t);
        EXPECT_FLOAT_EQ(m::lerp(c.a, c.b, c.t), c.out);
        // The y component runs from 0 to 1 and so shows the clamped fraction itself, while z
        // mirrors x to cover the opposite sign.
        expectVecNear(m::lerp(glm::vec3(c.a, 0, -c.a), glm::vec3(c.b, 1, -c.b), c.t),
                      glm::vec3(c.out, m::clamp01(c.t), -c.out));
    }
    const glm::quat a = m::eulerToQuat({0, 0, 0});
    const glm::quat b = m::eulerToQuat({0, 90, 0});
    expectSameRotation(m::slerp(a, b, 2.0f), b);
    expectSameRotation(m::slerp(a, b, -1.0f), a);
    expectSameRotation(m::slerp(a, b, 0.5f), m::eulerToQuat({0, 45, 0}));
    // The shorter way round, even when the second quaternion is the negated form.
    expectSameRotation(m::slerp(a, -b, 0.5f), m::eulerToQuat({0, 45, 0}));
}

TEST(Mathf, MoveTowardsStopsAtTheTarget) {
    struct Case {
        float from, to, step, out;
    };
    // The step is a distance without direction: from 5 towards -5 by 3 gives 2. A step longer than
    // the gap lands on the target.
    const Case cases[] = {{0, 10, 3, 3}, {0, 10, 20, 10}, {5, -5, 3, 2}, {5, 5, 1, 5}, {0, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " by " << c.step);
        EXPECT_FLOAT_EQ(m::moveTowards(c.from, c.to, c.step), c.out);
    }
    // The gap is 5 long, so a step of 2.5 covers half of it along the line, not 2.5 per axis.
    expectVecNear(m::moveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), {1.5f, 2.0f, 0});
    expectVecNear(m::moveTowards({0, 0, 0}, {3, 4, 0}, 10.0f), {3, 4, 0});
    // With no gap there is no direction, and dividing by its length would produce NaN.
    expectVecNear(m::moveTowards({1, 1, 1}, {1, 1, 1}, 1.0f), {1, 1, 1});
}

TEST(Mathf, DeltaAngleIsTheShortestSignedDifference) {
    struct Case {
        float a, b, out;
    };
    // Results lie in (-180, 180], so a half turn reads +180 whichever way it is asked for. From
    // 350 to 10 the raw difference is -340, and adding a full turn gives 20.
    const Case cases[] = {
        {0, 90, 90},   {0, 180, 180}, {180, 0, 180}, {0, -180, 180}, {0, 270, -90},  {350, 10, 20},
        {10, 350, -20}, {720, 0, 0},  {0, 540, 180}, {-90, 90, 180}, {0, 180.5f, -179.5f}, {45, 45, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b);
        EXPECT_FLOAT_EQ(m::deltaAngle(c.a, c.b), c.out);
    }
}

TEST(Mathf, AnglesWrapIntoZeroTo360) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {{-10, 350}, {360, 0}, {720.5f, 0.5f}, {-360, 0}, {-720, 0}, {359.5f, 359.5f}, {-0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(m::normalizeAngle360(c.in), c.out);
    }
    // 360 - 1e-6 rounds to 360 in float: it must read 0, never 360.
    const float tiny = m::normalizeAngle360(-1e-6f);
    EXPECT_GE(tiny, 0.0f);
    EXPECT_LT(tiny, 360.0f);
    // Unlike fmod, repeat takes the sign of the length: 7.5 - 3 * 2 = 1.5, and -0.5 + 2 = 1.5.
    EXPECT_FLOAT_EQ(m::repeat(7.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(m::repeat(-0.5f, 2.0f), 1.5f);
}

TEST(Mathf, AngleBetweenVectors) {
    struct Case {
        glm::vec3 a, b;
        float out;
    };
    // Length must not matter, and a zero vector gives 0 degrees where a bare division by the
    // lengths would give NaN.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{1, 0, 0}, {-2, 0, 0}, 180},
        {{0, 0, 3}, {0, 0, 0.5f}, 0},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},  // |a||b| = 1e-16: counts as zero
        {{1e-7f, 0, 0}, {0, 1e-7f, 0}, 90}, // |a||b| = 1e-14: a real angle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z << " / " << c.b.x << ","
                                        << c.b.y << "," << c.b.z);
        EXPECT_NEAR(m::angle(c.a, c.b), c.out, 1e-3f);
    }
}

TEST(Mathf, EulerAnglesApplyZThenXThenY) {
    // Pitching 90 turns forward down; with z, x, y order the yaw then leaves it pointing down.
    expectVecNear(m::forward(m::eulerToQuat({90, 90, 0})), {0, -1, 0});
    // Rolling 90 turns right to up first; the yaw then leaves up alone.
    expectVecNear(m::right(m::eulerToQuat({0, 90, 90})), {0, 1, 0});
    // Single turns fix the signs: positive yaw carries forward from +z to +x, and positive roll
    // carries up to -x.
    expectVecNear(m::forward(m::eulerToQuat({0, 90, 0})), {1, 0, 0});
    expectVecNear(m::up(m::eulerToQuat({0, 0, 90})), {-1, 0, 0});
}

TEST(Mathf, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // Pitches here stay within 90 degrees of level, where the triple can be read back. In the last
    // row 725 loses two full turns and reads 5.
    const Case cases[] = {
        {{-10, 0, 0}, {350, 0, 0}},   {{0, -10, 0}, {0, 350, 0}},     {{0, 0, -10}, {0, 0, 350}},
        {{10, 20, 30}, {10, 20, 30}}, {{45, 190, 300}, {45, 190, 300}}, {{89, 10, 20}, {89, 10, 20}},
        {{0, 360, 0}, {0, 0, 0}},     {{-45, -90, 725}, {315, 270, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
        const glm::vec3 back = m::quatToEuler(m::eulerToQuat(c.in));
        for (int i = 0; i < 3; ++i) {
            // The comparison goes through deltaAngle because 359.9999 is a good answer for 0,
            // though the plain difference is almost 360. The range is checked separately below.
            EXPECT_NEAR(m::deltaAngle(back[i], c.out[i]), 0.0f, 2e-3f) << "axis " << i << " read " << back[i];
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(Mathf, EulerReadBackAlwaysRebuildsTheSameRotation) {
    // Including the gimbal-locked pitches, where the angles themselves are not unique.
    eng::Random::init(3);
    for (int i = 0; i < 500; ++i) {
        glm::vec3 e(eng::Random::range(-360.0f, 360.0f), eng::Random::range(-360.0f, 360.0f),
                    eng::Random::range(-360.0f, 360.0f));
        // Random pitches would hardly hit the locked ones, so 50 of the 500 rounds are set to 90
        // and another 50 to -90.
        if (i % 5 == 0) e.x = (i % 10 == 0) ? 90.0f : -90.0f;
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y << ", " << e.z);
        const glm::quat q = m::eulerToQuat(e);
        // Rotations are compared, not angles, because several triples describe one rotation.
        expectSameRotation(m::eulerToQuat(m::quatToEuler(q)), q);
    }
}

TEST(Mathf, LookRotationTurnsForwardAndKeepsUp) {
    const glm::quat q = m::lookRotation({1, 0, 0});
    expectVecNear(m::forward(q), {1, 0, 0});
    expectVecNear(m::up(q), {0, 1, 0});
    expectVecNear(m::right(q), {0, 0, -1});

    eng::Random::init(8);
    for (int i = 0; i < 100; ++i) {
        const glm::quat r = m::eulerToQuat({eng::Random::range(-80.0f, 80.0f), eng::Random::range(0.0f, 360.0f),
                                            eng::Random::range(0.0f, 360.0f)});
        // Scaling forward by 3 shows that its length is ignored; passing the rotation's own up is
        // what brings the roll back.
        expectSameRotation(m::lookRotation(m::forward(r) * 3.0f, m::up(r)), r);
    }

    LogCapture capture;
    // Forward along up: no error, forward still honoured.
    expectVecNear(m::forward(m::lookRotation({0, 2, 0})), {0, 1, 0});
    expectVecNear(m::forward(m::lookRotation({0, 0, -1}, {0, 0, 1})), {0, 0, -1});
    EXPECT_TRUE(capture.lines().empty());

    // A zero direction yields the identity (w comes first in this constructor) and exactly one
    // error. The capture was still empty just before, so that line belongs to this call.
    expectSameRotation(m::lookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Look rotation viewing vector is zero"));
}

TEST(Mathf, NumbersTextForm) {
    struct Case {
        double in;
        const char* out;
    };
    // Fractions keep seven significant digits: 12345678.5 becomes 1.234568e+07, and 2.0000001
    // loses its tail. Whole numbers such as 123456789 are written in full, though 1e20 is already
    // past that.
    const Case cases[] = {
        {3, "3"},
        {-2, "-2"},
        {0, "0"},
        {-0.0, "0"},
        {0.2, "0.2"},
        {0.2f, "0.2"}, // a float widened to double still reads as written
        {1.0 / 3.0, "0.3333333"},
        {-1.5, "-1.5"},
        {100.25, "100.25"},
        {1234567, "1234567"},
        {123456789, "123456789"},
        {12345678.5, "1.234568e+07"},
        {2.0000001, "2"},
        {0.00001, "1e-05"},
        {1e20, "1e+20"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    auto check = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.out);
            EXPECT_EQ(m::formatNumber(c.in), c.out);
        }
    };
    check();
    // A locale whose decimal separator is a comma must not change the text.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null for a locale that is not installed, so the first one present is used.
    // With none present, only the check above has run.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            SCOPED_TRACE(name);
            check();
            break;
        }
    }
    // The locale belongs to the whole process and would leak into later tests. The saved name is a
    // string copy because later setlocale calls may overwrite the buffer they return.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Mathf, TwoDigits) {
    struct Case {
        int in;
        const char* out;
    };
    // The minus sign does not count towards the two digits, so -7 becomes -07. INT_MIN has no
    // positive counterpart in int, so negating it as an int would overflow.
    const Case cases[] = {{7, "07"}, {0, "00"}, {42, "42"}, {123, "123"}, {-7, "-07"}, {-123, "-123"},
                          {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(m::twoDigits(c.in), c.out) << c.in;
}

TEST(Mathf, IntegerDivisionTruncatesTowardZero) {
    struct Case {
        int a, b, quotient, remainder;
    };
    // The remainder takes the sign of the dividend, so that a = quotient * b + remainder: -7 = -3
    // * 2 - 1. INT_MIN / -1 would be 2^31, which does not fit; the built-in operators are
    // undefined there, and the helpers must give INT_MIN and 0.
    const Case cases[] = {{7, 2, 3, 1},   {-7, 2, -3, -1}, {7, -2, -3, 1},
                          {-7, -2, 3, -1}, {6, 3, 2, 0},   {INT_MIN, -1, INT_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(m::divTrunc(c.a, c.b), c.quotient);
        EXPECT_EQ(m::modTrunc(c.a, c.b), c.remainder);
    }
    LogCapture capture;
    EXPECT_EQ(m::divTrunc(5, 0), 0);
    EXPECT_EQ(m::modTrunc(5, 0), 0);
    // Dividing by zero returns 0 and logs one error per call, hence two.
    EXPECT_EQ(capture.count(LogLevel::Error), 2);
}

} // namespace
