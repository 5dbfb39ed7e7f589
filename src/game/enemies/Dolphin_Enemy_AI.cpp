/*
 * Switches between following a path and chasing the player, by the distance to the player in each
 * update. The handler supplies the target at start and again at each respawn, and update works
 * from that stored reference. Path and chase both move the creature, so the mover is stopped
 * before a chase step is taken.
 */
#include "game/enemies/Dolphin_Enemy_AI.h"

#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(Dolphin_Enemy_AI)

void Dolphin_Enemy_AI::reflect(eng::Reflector<Dolphin_Enemy_AI>& r) {
    r.field("Move", &Dolphin_Enemy_AI::Move)
        .field("Player", &Dolphin_Enemy_AI::Player)
        .field("dis", &Dolphin_Enemy_AI::dis)
        .field("stoppingDistance", &Dolphin_Enemy_AI::stoppingDistance)
        .field("MoveSpeed", &Dolphin_Enemy_AI::MoveSpeed)
        .field("launcher", &Dolphin_Enemy_AI::launcher);
    r.handler("OnSpawned", &Dolphin_Enemy_AI::OnSpawned);
}

void Dolphin_Enemy_AI::takePlayer() {
    if (Handler* handler = Handler::Instance.get()) Player = handler->PlayerTarget;
}

void Dolphin_Enemy_AI::start() {
    if (!Move) Move = eng::Ref<eng::PathMover>(getComponent<eng::PathMover>());
    takePlayer();
}

// A creature back from its pool hunts whoever the player is now.
void Dolphin_Enemy_AI::OnSpawned() { takePlayer(); }

void Dolphin_Enemy_AI::update() {
    const eng::GameObject* player = Player.get();
    if (!player) return;
    eng::PathMover* move = Move.get();
    const glm::vec3 target = player->transform().position();
    const float d = glm::distance(target, transform().position());
    // A player at exactly 100 units still counts as far. The isMoving checks limit the start and
    // stop calls to the moments when the state has to change.
    if (d >= kNoticeDistance) {
        if (move && !move->isMoving()) move->startMoving();
        return;
    }
    if (move && move->isMoving()) move->stopMoving();
    // The turn comes before the step because the step follows forward: at speed 8 and a frame of
    // 0.02 s it covers 0.16 units.
    transform().lookAt(target);
    dis = d;
    if (dis > stoppingDistance) transform().translate(transform().forward() * (MoveSpeed * eng::Time::deltaTime()), true);
    if (eng::ProjectileLauncher* gun = launcher.get()) gun->fire();
}

} // namespace game
