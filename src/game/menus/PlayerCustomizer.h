#pragma once
// The colours of one robot on the selection stage: previews a colour on the robot's body and
// records an unlocked one as the robot's saved colour. PlayerColorSetter paints the player
// robot of a level in that saved colour.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

struct BodyColor {
    glm::vec4 color{1.0f};
    int germsPrice = 0;
    bool isLocked = false;
    static void reflect(eng::RecordReflector<BodyColor>& r) {
        r.field("color", &BodyColor::color).field("germsPrice", &BodyColor::germsPrice).field("isLocked", &BodyColor::isLocked);
    }
};

// Sets "_MainColor" on the robot's body below `root`. Parts whose material carries the flag
// "_Paintable" are the body panels; when a robot marks some, only those take the colour and the
// visor, joints and trim keep theirs. A robot that marks none is painted all over.
void paintBody(eng::GameObject& root, const glm::vec4& color);

class PlayerCustomizer : public eng::Behaviour {
    RS_COMPONENT(PlayerCustomizer, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PlayerCustomizer>& r);

    int Player = 0;
    std::vector<BodyColor> colors;
    glm::vec4 setAbleColor{1.0f};

    void onEnable() override;
    // An index outside the palette is refused with a warning and changes nothing.
    void ApplyBodyColor(int index);
};

class PlayerColorSetter : public eng::Behaviour {
    RS_COMPONENT(PlayerColorSetter, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PlayerColorSetter>& r);

    std::vector<glm::vec4> colors;

    void start() override;
};

} // namespace game
