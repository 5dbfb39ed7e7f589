#include "game/endless/Checkpointt.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/endless/GameplayController.h"

namespace game {

RS_REGISTER_COMPONENT(Checkpointt)

void Checkpointt::reflect(eng::Reflector<Checkpointt>& r) {
    r.field("clip", &Checkpointt::clip).field("timeToAddInSeconds", &Checkpointt::timeToAddInSeconds);
    r.field("destroyAfterSeconds", &Checkpointt::destroyAfterSeconds);
}

int Checkpointt::Subscribe(std::function<void()> listener) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Checkpointt::Unsubscribe(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

void Checkpointt::OnCheckpointPicked() {
    // A listener may unsubscribe while it runs; call a copy.
    const auto now = listeners_;
    for (const auto& l : now) l.second();
}

void Checkpointt::onTriggerEnter(eng::Collider& other) {
    // One pass per gate: the vehicle's other colliders must not add the time again.
    if (passed_ || !other.gameObject().transform().root()->gameObject().compareTag("Player")) return;
    passed_ = true;
    if (auto* a = getComponent<eng::AudioSource>()) a->playOneShot(clip);
    if (GameplayController* gc = GameplayController::Instance.get()) {
        gc->gameplayTimeInSeconds += timeToAddInSeconds;
        gc->totalGameplayTime = gc->gameplayTimeInSeconds;
    }
    OnCheckpointPicked();
    eng::destroy(&gameObject(), destroyAfterSeconds);
}

} // namespace game
