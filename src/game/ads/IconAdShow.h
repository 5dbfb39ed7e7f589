#pragma once
// An icon button of another game of the maker: opens its store page.
#include <string>

#include "engine/core/GameObject.h"

namespace game {

class IconAdShow : public eng::Behaviour {
    RS_COMPONENT(IconAdShow, eng::Behaviour)
public:
    static void reflect(eng::Reflector<IconAdShow>& r);

    std::string Link;

    void ShowNativAd();
};

} // namespace game
