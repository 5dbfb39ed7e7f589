#include "game/player/CrocodileWaterCheck.h"

#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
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
        // The way back to the robot is a war level's: in the crocodile mode the robot would
        // stand there with no transform bar, the mode's form lost for the rest of the level.
        const bool offerBack = !isChangeToWater && GameManager::Instance().TransformMode == ModeType::WarMode;
        if (eng::GameObject* back = h->Transform_CrocodileToRobotButton.get()) back->setActive(offerBack);
    }
    croc->SetInWater(isChangeToWater);
}

} // namespace game
