#include "game/player/CrocodileWaterCheck.h"

#include "engine/physics/Collider.h"
#include "game/player/Crocodile_Controller.h"
#include "game/player/Handler.h"
#include "game/player/Water_Check.h"

namespace game {

RS_REGISTER_COMPONENT(CrocodileWaterCheck)

void CrocodileWaterCheck::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = playerObjectOf(other);
    if (o.tag() != "Player") return;
    auto* croc = o.getComponent<Crocodile_Controller>();
    if (!croc || croc->isWaterPlayer == isChangeToWater) return;
    if (Handler* h = Handler::Instance.get()) {
        if (eng::GameObject* spawner = h->WaterEnemySpawner.get()) spawner->setActive(isChangeToWater);
        if (eng::GameObject* back = h->Transform_CrocodileToRobotButton.get()) back->setActive(!isChangeToWater);
    }
    croc->SetInWater(isChangeToWater);
}

} // namespace game
