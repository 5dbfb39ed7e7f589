#pragma once
// Cuts from a cutscene to its conversation after a while: the text and the conversation come
// on, the cutscene goes off.
#include "engine/core/GameObject.h"

namespace game {

class CutSceneManager : public eng::Behaviour {
    RS_COMPONENT(CutSceneManager, eng::Behaviour)
public:
    static void reflect(eng::Reflector<CutSceneManager>& r);

    eng::Ref<eng::GameObject> CutScene, Conversation, Text;
    float wait = 0.0f; // seconds of game time from activation to the cut

    void onEnable() override;
    void Delay();
};

} // namespace game
