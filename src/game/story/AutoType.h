#pragma once
// A war level's instruction, typed with its voice clip while the game stands still: the level
// number picks the text (and, for the first six levels, the voice); the confirm button sets
// the game going again, even before the typing is done.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class AutoType : public eng::Behaviour {
    RS_COMPONENT(AutoType, eng::Behaviour)
public:
    static void reflect(eng::Reflector<AutoType>& r);

    std::vector<std::string> WarModeInstruction; // one per level (index = level - 1)
    std::vector<std::string> AudioVoices;        // voice clips of levels 1 to 6
    std::string letterSound;                     // per character from level 7 on
    eng::Ref<eng::AudioSource> sound;
    eng::Ref<eng::Text> insTructionText;
    eng::Ref<eng::GameObject> okBtn;
    float letterPause = 1.0f; // real-time seconds between two characters
    std::string message;

    void start() override;
    void ok();

private:
    eng::Routine typeInstruction(int level);
};

} // namespace game
