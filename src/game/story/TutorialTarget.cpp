#include "game/story/TutorialTarget.h"

#include "game/enemies/EnemyHealthManager.h"
#include "game/enemies/TrafficCars.h"
#include "game/player/TutorialLink.h"

namespace game {

RS_REGISTER_COMPONENT(TutorialTarget)

void TutorialTarget::reflect(eng::Reflector<TutorialTarget>& r) {
    r.field("steps", &TutorialTarget::steps).field("whileShown", &TutorialTarget::whileShown);
}

bool TutorialTarget::destroyed() const {
    if (const auto* car = getComponent<TrafficCars>(); car && car->isDead) return true;
    if (const auto* enemy = getComponent<EnemyHealthManager>(); enemy && enemy->isDead) return true;
    return false;
}

std::string TutorialTarget::stepDone() const {
    if (!destroyed()) return {};
    for (size_t i = 0; i < steps.size(); ++i) {
        const eng::GameObject* control = i < whileShown.size() ? whileShown[i].get() : nullptr;
        if (!control || control->activeInHierarchy()) return steps[i];
    }
    return {};
}

// A car blows up by switching itself off and a dead enemy is put away, so the moment the
// target goes is the moment it is switched off.
void TutorialTarget::onDisable() {
    if (const std::string step = stepDone(); !step.empty()) tellTutorial(step);
}

} // namespace game
