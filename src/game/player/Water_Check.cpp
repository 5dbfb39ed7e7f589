/*
 * Sorts what touches the water by the player object behind the collider: the robot is flagged,
 * swimmers pass, and a form barred from the water is switched off and the level lost.
 */
#include "game/player/Water_Check.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/player/Crocodile_Controller.h"
#include "game/player/Dolphin_Controller.h"
#include "game/player/TPUserControl.h"
#include "game/player/WaterInteractible.h"

namespace game {

RS_REGISTER_COMPONENT(Water_Check)

eng::GameObject& playerObjectOf(eng::Collider& collider) {
    if (eng::Rigidbody* rb = collider.attachedRigidbody()) return rb->gameObject();
    return collider.gameObject();
}

void Water_Check::onTriggerStay(eng::Collider& other) {
    eng::GameObject& o = playerObjectOf(other);
    if (o.tag() != "Player" || !o.activeInHierarchy()) return;
    if (auto* robot = o.getComponent<TPUserControl>()) {
        // Repeated while it stays, because enabling TPUserControl clears the flag and a robot
        // switched on in the water needs it again.
        robot->Water = true;
        return;
    }
    if (o.getComponent<Dolphin_Controller>() || o.getComponent<Crocodile_Controller>()) return;
    auto* w = o.getComponent<WaterInteractible>();
    if (!w || w->CanInteract()) return;
    // Once inactive, the object fails the check at the top, so another of its colliders does not
    // lose the level again.
    o.setActive(false);
    GameManager::Instance().GameLoose(0);
    eng::Log::info("Game Failed " + o.name());
}

void Water_Check::onTriggerExit(eng::Collider& other) {
    eng::GameObject& o = playerObjectOf(other);
    if (o.tag() != "Player") return;
    if (auto* robot = o.getComponent<TPUserControl>()) robot->Water = false;
}

} // namespace game
