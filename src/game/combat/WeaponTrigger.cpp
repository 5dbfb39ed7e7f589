#include "game/combat/WeaponTrigger.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/kit/ProjectileLauncher.h"

namespace game {

RS_REGISTER_COMPONENT(WeaponTrigger)

void WeaponTrigger::reflect(eng::Reflector<WeaponTrigger>& r) {
    using W = WeaponTrigger;
    r.field("inputName", &W::inputName).field("whileHeld", &W::whileHeld).field("launchers", &W::launchers).field("button", &W::button);
    r.field("aimAt", &W::aimAt).field("aimHeight", &W::aimHeight).field("aimCone", &W::aimCone).field("lockMarker", &W::lockMarker);
    r.method("Fire", &W::Fire);
}

void WeaponTrigger::awake() { rest_ = transform().localRotation(); }

bool WeaponTrigger::offered() const { return !button || button->activeInHierarchy(); }

void WeaponTrigger::update() {
    aim();
    showMarker(locked_ && offered());
    if (inputName.empty() || !offered() || eng::Time::paused()) return;
    if (whileHeld ? eng::Input::getButton(inputName) : eng::Input::getButtonDown(inputName)) Fire();
}

void WeaponTrigger::onDisable() {
    showMarker(false);
    transform().setLocalRotation(rest_);
    locked_ = false;
}

// Shown every frame it should be, so a mount that takes the lock over in the frame another
// lets go of it still shows it from the next frame on.
void WeaponTrigger::showMarker(bool shown) {
    eng::GameObject* marker = lockMarker.get();
    if (!marker) return;
    if (shown) {
        marker->setActive(true);
    } else if (showingMarker_) {
        marker->setActive(false);
    }
    showingMarker_ = shown;
}

void WeaponTrigger::Fire() {
    aim();
    eng::ProjectileLauncher::fireAll(launchers);
}

void WeaponTrigger::aim() {
    transform().setLocalRotation(rest_);
    locked_ = false;
    eng::GameObject* target = aimAt.get();
    if (!target || !target->activeInHierarchy()) return;
    const glm::vec3 from = transform().position();
    const glm::vec3 to = target->transform().position() + glm::vec3(0.0f, aimHeight, 0.0f) - from;
    const float distance = glm::length(to);
    if (!(distance > 1e-3f)) return;
    // The cone is measured on the ground: a target below a flying form is still ahead of it.
    const glm::vec3 ahead = transform().forward();
    const glm::vec2 flatAhead(ahead.x, ahead.z), flatTo(to.x, to.z);
    if (glm::length(flatAhead) < 1e-4f || glm::length(flatTo) < 1e-4f) return;
    const float cosine = glm::dot(glm::normalize(flatAhead), glm::normalize(flatTo));
    if (cosine < std::cos(glm::radians(aimCone))) return;
    transform().setRotation(eng::math::lookRotation(to / distance, glm::vec3(0.0f, 1.0f, 0.0f)));
    locked_ = true;
}

} // namespace game
