#pragma once
// Makes the endless run's helicopter weave over the traffic: every 2 seconds it moves one lane
// over (inwards from an edge lane), steering sideways hard when far from its lane, gently when
// close, and not at all on the lane's centre line.
#include "engine/core/GameObject.h"

namespace eng {
class Rigidbody;
class TrafficSystem;
}

namespace game {

class HelicopterLaneChangeAI : public eng::Behaviour {
    RS_COMPONENT(HelicopterLaneChangeAI, eng::Behaviour)
public:
    static void reflect(eng::Reflector<HelicopterLaneChangeAI>& r);

    enum class ChangingLines : int { Straight = 0, Right = 1, Left = 2 };
    enum class SignalsOn : int { Off = 0, Right = 1, Left = 2, All = 3 };

    eng::Ref<eng::TrafficSystem> trafficPoolingInstance;
    eng::Ref<eng::Rigidbody> rigid;
    bool canChangeLanes = true;
    ChangingLines changingLines = ChangingLines::Straight;
    int currentLine = 0;
    float defaultPositionY = 0.0f;
    bool destroyed = false;
    float laneDelta = 0.5f;
    float laneDelta2 = 0.1f;
    float sideAcc = 180.0f;
    float sideAcc2 = 40.0f;
    float grip = 16.0f;
    int forwardDirectionOnLane = 1;
    float rotCoeff = 0.01f;

    void ChangeLines();

    void awake() override;
    void start() override;
    void fixedUpdate() override;

private:
    eng::TrafficSystem* traffic();
};

} // namespace game
