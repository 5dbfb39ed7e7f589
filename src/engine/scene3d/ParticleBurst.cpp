/*
 * Works out a burst of particles from a clock instead of simulating each one. Playing resets the
 * clock and records the origin, update() advances it and ends or loops the burst, and particles()
 * computes every position, size and colour from the elapsed time. No particle state is kept
 * between calls, so the same seed, settings and time give the same picture.
 */
#include "engine/scene3d/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"

namespace eng {
namespace {

// A fixed hash per particle gives each one its own direction and speed without storing them.
float hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // The low 24 bits fit a float exactly, so the result spans 0 to 1, both ends included.
    return static_cast<float>(x & 0xffffffu) / 16777215.0f;
}

} // namespace

RS_REGISTER_COMPONENT(ParticleBurst)

void ParticleBurst::reflect(Reflector<ParticleBurst>& r) {
    r.field("count", &ParticleBurst::count)
        .field("speed", &ParticleBurst::speed)
        .field("speedJitter", &ParticleBurst::speedJitter)
        .field("spread", &ParticleBurst::spread)
        .field("lifetime", &ParticleBurst::lifetime)
        .field("size", &ParticleBurst::size)
        .field("endSize", &ParticleBurst::endSize)
        .field("color", &ParticleBurst::color)
        .field("endColor", &ParticleBurst::endColor)
        .field("gravity", &ParticleBurst::gravity)
        .field("playOnAwake", &ParticleBurst::playOnAwake)
        .field("loop", &ParticleBurst::loop)
        .field("destroyWhenDone", &ParticleBurst::destroyWhenDone)
        .field("seed", &ParticleBurst::seed);
    r.method("Play", &ParticleBurst::Play).method("Stop", &ParticleBurst::Stop);
}

void ParticleBurst::onEnable() {
    if (playOnAwake && !playing_) play();
}

void ParticleBurst::play() {
    playing_ = true;
    elapsed_ = 0.0f;
    // Held for the whole cycle, so particles in flight don't follow an object that moves away.
    origin_ = transform().position();
}

void ParticleBurst::stop() { playing_ = false; }

void ParticleBurst::update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ < lifetime) return;
    if (loop && lifetime > 0.0f) {
        // Carries the overshoot into the next cycle: with a 0.8 s life, 0.85 becomes 0.05. The
        // check above keeps a zero lifetime out of fmod.
        elapsed_ = std::fmod(elapsed_, lifetime);
        origin_ = transform().position();
        return;
    }
    playing_ = false;
    if (destroyWhenDone) destroy(&gameObject());
}

void ParticleBurst::particles(std::vector<Particle>& out) const {
    out.clear();
    if (!playing_ || lifetime <= 0.0f || count <= 0) return;
    const float t = elapsed_, u = std::clamp(elapsed_ / lifetime, 0.0f, 1.0f);
    const glm::quat rot = transform().rotation();
    const float maxAngle = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    const auto base = static_cast<uint32_t>(seed) * 7919u;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Each particle uses three hash inputs, k to k + 2, so a step of 3 keeps neighbours from
        // sharing any.
        const auto k = base + static_cast<uint32_t>(i) * 3u;
        // Directions uniform over the cap of the cone around +y.
        const float cosT = 1.0f - hash01(k) * (1.0f - std::cos(maxAngle));
        // Rounding can push the difference just below zero, which would make the root NaN.
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = 2.0f * std::numbers::pi_v<float> * hash01(k + 1);
        const glm::vec3 dir = rot * glm::vec3(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
        // Maps the hash to -1..1: speed 6 with jitter 0.5 gives 3 to 9.
        const float v = speed * (1.0f + speedJitter * (2.0f * hash01(k + 2) - 1.0f));
        Particle p;
        p.position = origin_ + dir * v * t + glm::vec3(0.0f, 0.5f * gravity * t * t, 0.0f);
        p.size = size + (endSize - size) * u;
        p.color = color + (endColor - color) * u;
        out.push_back(p);
    }
}

} // namespace eng
