#pragma once
// The component of the splash scene: gets the run going (time, sound, screen kept on) and
// loads the saved progress once per run. The ad start-up moves on to the next scene.
#include "engine/core/GameObject.h"

namespace game {

class Cobalt_SplashScreen : public eng::Behaviour {
    RS_COMPONENT(Cobalt_SplashScreen, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Cobalt_SplashScreen>& r);

    void start() override;
    void InitializeGame() { InitializeSession(); }
    // A fresh progress record filled from the save file, and the session marked initialised.
    static void InitializeSession();
};

} // namespace game
