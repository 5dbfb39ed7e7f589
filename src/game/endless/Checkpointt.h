#pragma once
// A checkpoint gate on the endless road: passing it adds its seconds to the run timer, tells
// the listeners (the run controller places the next gate) and the gate goes a little later.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"

namespace game {

class Checkpointt : public eng::Behaviour {
    RS_COMPONENT(Checkpointt, eng::Behaviour)
public:
    static void reflect(eng::Reflector<Checkpointt>& r);

    std::string clip = "coin";
    float timeToAddInSeconds = 10.0f;
    float destroyAfterSeconds = 3.0f;

    // The checkpoint event: raised with no arguments when any gate is passed. The listeners
    // belong to the current world, so a world torn down without disabling its objects takes
    // its listeners with it and a later world never calls into freed components.
    static int Subscribe(std::function<void()> listener);
    static void Unsubscribe(int id);
    static void OnCheckpointPicked();

    void onTriggerEnter(eng::Collider& other) override;

private:
    bool passed_ = false;
};

} // namespace game
