#pragma once
// A fixed instruction typed into its label when the object first runs.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class Typing : public eng::Behaviour {
    RS_COMPONENT(Typing, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Typing>& r);

    eng::Ref<eng::Text> insTructionText;
    std::string message;
    float letterPause = 1.0f;
    // Kept for the scenes that set them; the typing is silent.
    std::string letterSound;
    eng::Ref<eng::AudioSource> sound;

    void start() override;
};

} // namespace game
