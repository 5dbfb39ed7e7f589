/*
 * Moves a helicopter sideways between the lanes of the traffic system. A repeating call to
 * ChangeLines only picks the next lane index, and each physics step steers the body toward that
 * lane's x position, so a lane change is spread over many steps. currentLine is the one value that
 * passes between the two. No forward push is given here.
 */
#include "game/enemies/HelicopterLaneChangeAI.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/kit/TrafficSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/endless/LaneSteering.h"

namespace game {

RS_REGISTER_COMPONENT(HelicopterLaneChangeAI)

void HelicopterLaneChangeAI::reflect(eng::Reflector<HelicopterLaneChangeAI>& r) {
    using T = HelicopterLaneChangeAI;
    r.field("trafficPoolingInstance", &T::trafficPoolingInstance).field("rigid", &T::rigid).field("canChangeLanes", &T::canChangeLanes);
    r.field("changingLines", &T::changingLines).field("currentLine", &T::currentLine).field("defaultPositionY", &T::defaultPositionY);
    r.field("destroyed", &T::destroyed).field("laneDelta", &T::laneDelta).field("laneDelta2", &T::laneDelta2);
    r.field("sideAcc", &T::sideAcc).field("sideAcc2", &T::sideAcc2).field("grip", &T::grip);
    r.field("forwardDirectionOnLane", &T::forwardDirectionOnLane).field("rotCoeff", &T::rotCoeff);
    r.method("ChangeLines", &T::ChangeLines);
}

void HelicopterLaneChangeAI::awake() {
    defaultPositionY = transform().position().y;
    if (!rigid) rigid = getComponent<eng::Rigidbody>();
    if (eng::Rigidbody* rb = rigid.get()) {
        rb->setDrag(1.0f);
        rb->setAngularDrag(4.0f);
        rb->setMaxAngularVelocity(2.5f);
        // Height, pitch and roll are frozen, which leaves the body free to move across and along
        // the road and to turn about the vertical axis.
        rb->setConstraints(eng::FreezePositionY | eng::FreezeRotationX | eng::FreezeRotationZ);
    }
}

void HelicopterLaneChangeAI::start() {
    // canChangeLanes is read only here, so clearing it later does not stop the timer.
    if (canChangeLanes) invokeRepeating("ChangeLines", 2.0, 2.0);
}

eng::TrafficSystem* HelicopterLaneChangeAI::traffic() {
    // While no traffic system is found, each call searches the scene again; once found, the
    // reference is kept.
    if (!trafficPoolingInstance) trafficPoolingInstance = eng::GameObject::findObjectOfType<eng::TrafficSystem>();
    return trafficPoolingInstance.get();
}

void HelicopterLaneChangeAI::ChangeLines() {
    eng::TrafficSystem* t = traffic();
    const int n = t ? t->laneCount() : 0;
    // With fewer than two lanes there is nowhere to go, and the edge cases below would yield an
    // index outside the road.
    if (n < 2) return;
    // The edge tests come first, so the random step can't leave the road. With four lanes, lane 0
    // goes to 1 and lane 3 to 2. They also pull in a stray index: 7 becomes 2.
    if (currentLine <= 0) {
        currentLine = 1;
        changingLines = ChangingLines::Right;
    } else if (currentLine >= n - 1) {
        currentLine = n - 2;
        changingLines = ChangingLines::Left;
    } else if (eng::Random::range(0, 2) == 0) {
        currentLine += 1;
        changingLines = ChangingLines::Right;
    } else {
        currentLine -= 1;
        changingLines = ChangingLines::Left;
    }
}

void HelicopterLaneChangeAI::fixedUpdate() {
    if (destroyed) return;
    eng::Rigidbody* rb = rigid.get();
    eng::TrafficSystem* t = traffic();
    if (!rb || !t || t->laneCount() == 0) return;
    const float dt = eng::Time::deltaTime();
    // currentLine can be set from scene data and may lie outside the road until ChangeLines next
    // runs, so it is clamped before it indexes the lanes.
    const int lane = std::clamp(currentLine, 0, t->laneCount() - 1);
    // Positive when the lane lies toward greater world x: a lane at 3.5 and a body at 1 give 2.5.
    // An empty lane slot gives 0, as if the helicopter were already centred.
    const float dx = t->lines[static_cast<size_t>(lane)] ? t->lines[static_cast<size_t>(lane)]->transform().position().x - rb->position().x : 0.0f;
    DriveAlongLane(*rb, LaneSideTerm(dx, dt, laneDelta, laneDelta2, sideAcc, sideAcc2), 0.0f, grip, rotCoeff, forwardDirectionOnLane, dt);
}

} // namespace game
