/*
 * Helpers for enemy code that leave an explosion behind and reach other objects, each quietly
 * doing nothing when the template, spawner or component it needs is absent.
 */
#include "game/enemies/EnemyDeath.h"

#include "engine/core/Random.h"
#include "engine/scene3d/ParticleBurst.h"
#include "game/enemies/DroneEnemySpawner.h"

namespace game::enemy {

void explode(const eng::Prefab& effect, const eng::Transform& at) {
    if (!effect) return;
    eng::GameObject* blast = eng::instantiate(effect, at.position(), at.rotation());
    if (!blast) return;
    // Bursts marked playOnAwake are left out, as they start without this call.
    for (auto* burst : blast->getComponentsInChildren<eng::ParticleBurst>())
        if (!burst->playOnAwake) burst->play();
}

void explodeAny(const std::vector<eng::Prefab>& effects, const eng::Transform& at) {
    if (effects.empty()) return;
    explode(effects[eng::Random::below(effects.size())], at);
}

DroneEnemySpawner* spawnerOf(const eng::GameObject& enemy) {
    // The walk begins at the parent and goes upwards, so the nearest spawner wins.
    for (eng::Transform* t = enemy.transform().parent(); t; t = t->parent())
        if (auto* s = t->gameObject().getComponent<DroneEnemySpawner>()) return s;
    return nullptr;
}

// A misspelt component name behaves like a missing component: nothing is called and nothing is
// logged.
void callOn(eng::GameObject* object, const char* component, const char* method) {
    if (!object) return;
    const eng::TypeInfo* type = eng::ComponentRegistry::find(component);
    if (!type) return;
    if (eng::Component* c = object->getComponent(*type)) c->callMethod(method);
}

} // namespace game::enemy
