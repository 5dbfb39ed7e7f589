#pragma once
// A fuel station by the endless road: driving through it refills the fuel gauge (the run
// controller adds a little each frame up to full); its model blinks and it stays usable.
#include "engine/core/GameObject.h"

namespace game {

class Petrol : public eng::Behaviour {
    RS_COMPONENT(Petrol, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Petrol>& r);

    void Delay2();
    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game
