#pragma once
// A stand-in controller for the player's forms that have no controller of their own yet: it
// moves its object over the ground plane from the movement axes ("Horizontal"/"Vertical" of
// the keyboard and gamepad, "Joystick Move X"/"Joystick Move Y" of the on-screen stick, the
// stronger of each pair), turns it toward the motion, stops it in front of walls and
// buildings, and, for forms that walk or drive, keeps it standing on the ground below.
// Nothing else: no jumping, attacks, lift, swimming or drifting. Each form's own controller
// replaces it on that form.
#include "engine/core/GameObject.h"

namespace game {

class PlaceholderFormMover : public eng::Behaviour {
    RS_COMPONENT(PlaceholderFormMover, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PlaceholderFormMover>& r);

    float speed = 8.0f;        // metres per second at full stick
    float turnSpeed = 360.0f;  // degrees per second toward the motion
    // Optional: the stick is read in this object's heading (the form's camera), so "up" is
    // away from the camera; without it "up" is world +z.
    eng::Ref<eng::GameObject> view;
    // Walking and driving forms stand on the ground: the highest collider of `groundLayers`
    // below them, which they drop onto at `fallSpeed`. Swimming and flying forms keep their
    // height.
    bool keepOnGround = false;
    float fallSpeed = 20.0f;
    int groundLayers = 1 << 10; // "Ground"
    // What stops the form: the colliders of these layers (triggers never), within `radius` of
    // its path, at `bodyHeight` above its feet. The ground it stands on is not in the way.
    int obstacleLayers = ~((1 << 2) | (1 << 8) | (1 << 10)); // all but "Ignore Raycast", "Player", "Ground"
    float radius = 0.6f;
    float bodyHeight = 1.0f;

    void update() override;

    // The stick as read this frame, x right and y forward, at most 1 long.
    static glm::vec2 stick();

private:
    void settleOnGround(float dt);
};

} // namespace game
