#include "engine/core/Mathf.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace eng::math {

float roundHalfEven(float value) {
    if (!std::isfinite(value)) return value;
    // Not std::nearbyint: that follows the floating-point rounding mode, which any library
    // may change under us. value - floor is exact for every float.
    const float below = std::floor(value);
    const float fraction = value - below;
    if (fraction < 0.5f) return below;
    if (fraction > 0.5f) return below + 1.0f;
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

int roundToInt(float value) {
    if (std::isnan(value)) return 0;
    const float r = roundHalfEven(value);
    if (r >= 2147483648.0f) return INT_MAX;
    if (r < -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}

double roundTo(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    decimals = std::clamp(decimals, 0, 15);
    // Scaling by 10^decimals and rounding would round the product, not the value: it can
    // turn 1.0049999... into an exact half. The fixed-point text is the exactly rounded
    // decimal (ties to even), and parsing it back gives the nearest double to it.
    char text[400]; // the largest double has 309 digits before the point
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) return value;
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
    // glm::slerp takes the shorter arc (it flips b when the dot product is negative).
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 toTarget = target - current;
    const float distance = glm::length(toTarget);
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + toTarget / distance * maxDelta;
}

float repeat(float t, float length) {
    if (!(length > 0.0f) || !std::isfinite(t)) return 0.0f;
    float r = std::fmod(t, length); // exact, unlike t - floor(t / length) * length
    if (r < 0.0f) r += length;
    if (r >= length) r = 0.0f; // a tiny negative r plus length can round up to length
    return r == 0.0f ? 0.0f : r; // no -0
}

float normalizeAngle360(float degrees) { return repeat(degrees, 360.0f); }

float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float angle(const glm::vec3& a, const glm::vec3& b) {
    // In double: tiny vectors would underflow a float product of their squared lengths.
    const glm::dvec3 da(a), db(b);
    const double denominator = std::sqrt(glm::dot(da, da) * glm::dot(db, db));
    if (denominator < 1e-15) return 0.0f;
    const double cosine = std::clamp(glm::dot(da, db) / denominator, -1.0, 1.0);
    return static_cast<float>(glm::degrees(std::acos(cosine)));
}

glm::quat eulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& rotation) {
    const glm::dquat q = glm::normalize(glm::dquat(rotation));
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // Entries of the matrix Ry * Rx * Rz (row, column):
    //   m12 = -sin(x); m02 = sin(y)cos(x), m22 = cos(y)cos(x); m10 = cos(x)sin(z), m11 = cos(x)cos(z)
    const double m12 = 2.0 * (y * z - w * x);
    const double m02 = 2.0 * (x * z + w * y);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double sinX = std::clamp(-m12, -1.0, 1.0);
    const double cosX = std::hypot(m10, m11); // better conditioned than asin near +-90
    double ex, ey, ez;
    if (cosX > 1e-6) {
        ex = std::atan2(sinX, cosX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y - z (x = +90) or y + z (x = -90) is defined; put it all in y.
        const double m00 = 1.0 - 2.0 * (y * y + z * z);
        const double m01 = 2.0 * (x * y - w * z);
        ex = sinX > 0 ? glm::half_pi<double>() : -glm::half_pi<double>();
        ey = sinX > 0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
        ez = 0.0;
    }
    return {normalizeAngle360(static_cast<float>(glm::degrees(ex))),
            normalizeAngle360(static_cast<float>(glm::degrees(ey))),
            normalizeAngle360(static_cast<float>(glm::degrees(ez)))};
}

glm::quat lookRotation(const glm::vec3& forwardDir, const glm::vec3& upDir) {
    const float length = glm::length(forwardDir);
    if (!(length > 1e-6f)) {
        Log::error("Look rotation viewing vector is zero");
        return glm::quat(1, 0, 0, 0);
    }
    const glm::vec3 z = forwardDir / length;
    glm::vec3 x = glm::cross(upDir, z);
    const float xLength = glm::length(x);
    if (!(xLength > 1e-6f)) {
        // Up is parallel to forward (or zero): any roll will do; take the shortest turn.
        return glm::normalize(glm::rotation(glm::vec3(0, 0, 1), z));
    }
    x /= xLength;
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::vec3 forward(const glm::quat& rotation) { return rotation * glm::vec3(0, 0, 1); }
glm::vec3 right(const glm::quat& rotation) { return rotation * glm::vec3(1, 0, 0); }
glm::vec3 up(const glm::quat& rotation) { return rotation * glm::vec3(0, 1, 0); }

std::string formatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0) return "0"; // also -0
    // std::to_chars never looks at the locale, unlike printf and streams.
    char text[64];
    std::to_chars_result written;
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        written = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
    } else {
        // Like "%.7g": seven significant digits, trailing zeros dropped, exponent form for
        // very large and very small values.
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    }
    return std::string(text, written.ptr);
}

std::string twoDigits(int value) {
    const long long magnitude = std::llabs(static_cast<long long>(value)); // INT_MIN included
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

int divTrunc(int a, int b) {
    if (b == 0) {
        Log::error("Integer division by zero");
        return 0;
    }
    if (a == INT_MIN && b == -1) return INT_MIN;
    return a / b;
}

int modTrunc(int a, int b) {
    if (b == 0) {
        Log::error("Integer division by zero");
        return 0;
    }
    if (b == -1) return 0;
    return a % b;
}

} // namespace eng::math
