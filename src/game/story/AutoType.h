#pragma once
// A level's instruction, typed with its voice clip while the game stands still: the level
// number picks the text (and, for the first six levels, the voice); the confirm button sets
// the game going again, even before the typing is done. A mode that plays the war levels with
// other enemies (drones, pursuers, crocodiles...) has lines of its own, which also go into the
// level's objective line on the HUD.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Enums.h"

namespace game {

// The lines of one mode, one per level (index = level - 1).
struct ModeInstruction {
    ModeType Mode = ModeType::WarMode;
    std::vector<std::string> Instructions;
    static void reflect(eng::RecordReflector<ModeInstruction>& r) {
        r.field("Mode", &ModeInstruction::Mode).field("Instructions", &ModeInstruction::Instructions);
    }
};

class AutoType : public eng::Behaviour {
    RS_COMPONENT(AutoType, eng::Behaviour)
public:
    static void reflect(eng::Reflector<AutoType>& r);

    std::vector<std::string> WarModeInstruction; // one per level (index = level - 1)
    std::vector<ModeInstruction> ModeInstructions; // for modes (TransformMode) with enemies of their own
    std::vector<eng::Ref<eng::Text>> ObjectiveTexts; // the HUD's objective line of each level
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
    eng::Routine prepareNavigation();
    // The current mode's own line for the level, or null where it has none.
    const std::string* modeLine(int level) const;
};

} // namespace game
