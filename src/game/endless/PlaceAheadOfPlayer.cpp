/*
 * Sets its object's z to the z of the object tagged "Player" plus `ahead`, keeping its own x and
 * y.
 */
#include "game/endless/PlaceAheadOfPlayer.h"

namespace game {

RS_REGISTER_COMPONENT(PlaceAheadOfPlayer)

void PlaceAheadOfPlayer::onEnable() {
    eng::GameObject* player = eng::GameObject::findWithTag("Player");
    if (!player) return;
    glm::vec3 p = transform().position();
    p.z = player->transform().position().z + ahead;
    transform().setPosition(p);
}

} // namespace game
