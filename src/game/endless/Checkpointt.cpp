#include "game/endless/Checkpointt.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
#include "game/endless/GameplayController.h"

namespace game {

RS_REGISTER_COMPONENT(Checkpointt)

namespace {
struct CheckpointListeners {
    std::vector<std::pair<int, std::function<void()>>> list;
    int nextId = 0;
};
CheckpointListeners& listeners() { return eng::World::current().extension<CheckpointListeners>(); }
} // namespace

void Checkpointt::reflect(eng::Reflector<Checkpointt>& r) {
    r.field("clip", &Checkpointt::clip).field("timeToAddInSeconds", &Checkpointt::timeToAddInSeconds);
    r.field("destroyAfterSeconds", &Checkpointt::destroyAfterSeconds);
}

int Checkpointt::Subscribe(std::function<void()> listener) {
    CheckpointListeners& l = listeners();
    const int id = l.nextId++;
    l.list.emplace_back(id, std::move(listener));
    return id;
}

void Checkpointt::Unsubscribe(int id) {
    if (!eng::World::exists()) return;
    auto& list = listeners().list;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& l) { return l.first == id; }), list.end());
}

void Checkpointt::OnCheckpointPicked() {
    // A listener may unsubscribe while it runs; call a copy.
    if (!eng::World::exists()) return;
    const auto now = listeners().list;
    for (const auto& l : now) l.second();
}

void Checkpointt::onTriggerEnter(eng::Collider& other) {
    // One pass per gate: the vehicle's other colliders must not add the time again.
    if (passed_ || !other.gameObject().transform().root()->gameObject().compareTag("Player")) return;
    // A car still rolling after its run has ended passes the gate unnoticed: no chime, no time.
    if (GameManager::Instance().currentGameState == GameState::END) return;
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
