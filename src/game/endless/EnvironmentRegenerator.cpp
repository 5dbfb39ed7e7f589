/*
 * Recycles road patches by sorting them along z and moving the first past the last. start caches
 * the activators of each patch, and Regenerate shuffles those cached for the patch it moved. A
 * patch added to the list after start still moves, but has no cached activators to shuffle.
 */
#include "game/endless/EnvironmentRegenerator.h"

#include <algorithm>

#include "game/endless/RandomObjectsActivator.h"

namespace game {

RS_REGISTER_COMPONENT(EnvironmentRegenerator)

void EnvironmentRegenerator::reflect(eng::Reflector<EnvironmentRegenerator>& r) {
    r.field("patches", &EnvironmentRegenerator::patches).field("patchLengthZ", &EnvironmentRegenerator::patchLengthZ);
    r.field("reshuffle", &EnvironmentRegenerator::reshuffle);
    r.method("Regenerate", &EnvironmentRegenerator::Regenerate);
}

void EnvironmentRegenerator::Regenerate() {
    // Sorting the handles in place keeps the list's storage: no allocation while driving.
    patches.erase(std::remove_if(patches.begin(), patches.end(), [](const auto& p) { return !p; }), patches.end());
    // A lone patch would only jump ahead of itself, out from under the vehicle.
    if (patches.size() < 2) return;
    std::sort(patches.begin(), patches.end(),
              [](const auto& a, const auto& b) { return a->transform().position().z < b->transform().position().z; });
    eng::Transform& rear = patches.front()->transform();
    const glm::vec3 front = patches.back()->transform().position();
    // With patches at z 0, 100 and 200 and a length of 100, the one at 0 goes to 300. It also
    // takes the x and y of the front patch.
    rear.setPosition(front + glm::vec3(0.0f, 0.0f, patchLengthZ));
    if (!reshuffle) return;
    for (Looks& l : looks_)
        if (l.patch.get() == &rear.gameObject())
            for (auto& a : l.activators)
                if (a) a->Shuffle();
}

void EnvironmentRegenerator::start() {
    // The looks of every patch are found once, so a recycle walks no hierarchy.
    looks_.clear();
    for (auto& p : patches) {
        if (!p) continue;
        Looks l{p, {}};
        for (RandomObjectsActivator* a : p->getComponentsInChildren<RandomObjectsActivator>(true)) l.activators.emplace_back(a);
        looks_.push_back(std::move(l));
    }
}

} // namespace game
