#pragma once
// Number rules the game relies on: rounding halves to even, clamped interpolation, angles in
// degrees with Euler order z, x, y, and the default text form of numbers.
//
// Conventions: +x right, +y up, +z forward; a rotation q turns a vector v as q * v; Euler
// angles are degrees, applied z first, then x, then y (q = qy * qx * qz).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace eng::math {

// Halves go to the even neighbour: 10.5 -> 10, 11.5 -> 12, -10.5 -> -10. NaN and infinities
// come back unchanged.
float roundHalfEven(float value);
// The same, as an int; values beyond the int range are clamped, NaN gives 0.
int roundToInt(float value);
// Rounded to `decimals` places (clamped to 0..15), halves to even. A half means the stored
// binary value lies exactly half-way: 0.125 -> 0.12, but 2.675 (stored as 2.67499999...) -> 2.67.
double roundTo(double value, int decimals);

float clamp01(float t);
// Interpolation with t clamped to 0..1.
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
// Spherical interpolation along the shorter arc, t clamped to 0..1.
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);

// Moves current toward target by at most maxDelta, never past it.
float moveTowards(float current, float target, float maxDelta);
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

// The shortest signed difference from a to b, degrees, in (-180, 180].
float deltaAngle(float a, float b);
// t wrapped into [0, length) for length > 0 (0 for any other length).
float repeat(float t, float length);
// Degrees wrapped into [0, 360): -10 -> 350, 360 -> 0.
float normalizeAngle360(float degrees);

// Unsigned angle between two vectors, degrees; 0 when |a| * |b| < 1e-15.
float angle(const glm::vec3& a, const glm::vec3& b);

// Euler degrees (x, y, z) to a rotation: z applied first, then x, then y.
glm::quat eulerToQuat(const glm::vec3& degrees);
// The inverse: each angle in [0, 360). At x = +-90 (gimbal lock) z reads 0 and y carries the
// whole turn about the vertical.
glm::vec3 quatToEuler(const glm::quat& rotation);

// The rotation that turns +z to `forward` and keeps +y as close to `up` as it can. A zero
// forward logs the error "Look rotation viewing vector is zero" and gives the identity.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

// The axes of a rotation.
glm::vec3 forward(const glm::quat& rotation); // q * +z
glm::vec3 right(const glm::quat& rotation);   // q * +x
glm::vec3 up(const glm::quat& rotation);      // q * +y

// A number's default text form: whole values without decimals ("3", "-2"; beyond 1e15 in
// exponent form, "1e+20"), other values with up to seven significant digits and no trailing
// zeros ("0.2", "0.3333333", "1.234568e+07", "1e-05"). The decimal separator is always '.',
// whatever the locale. NaN and infinities read "NaN", "Infinity", "-Infinity".
std::string formatNumber(double value);
// At least two digits, the sign in front: 7 -> "07", 123 -> "123", -7 -> "-07".
std::string twoDigits(int value);

// Integer division truncates toward zero and a remainder takes the sign of the dividend, as
// C++ itself does: these only give the rule a name and keep the two undefined cases
// defined. A zero divisor logs an error and answers 0; INT_MIN / -1 answers INT_MIN (and its
// remainder 0).
int divTrunc(int a, int b);
int modTrunc(int a, int b);

} // namespace eng::math
