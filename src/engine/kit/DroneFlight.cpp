/*
 * Flies a drone from named inputs, records and replays its path, follows it with a camera and
 * spins its rotors. In the flight model, frameSteps handles tricks, animation, sound, firing and
 * the camera-based directions, while movementSteps turns input into a goal velocity, eases toward
 * it and drives the body. The two share member fields, so directions computed per frame feed the
 * movement steps that follow. While the recorder's playback flag is set, the model leaves movement
 * to it. The rotors read the model's inputs and velocity, and the camera reads the drone's
 * transform.
 */
#include "engine/kit/DroneFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/kit/ProjectileLauncher.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"

namespace eng {

RS_REGISTER_COMPONENT(DroneFlightRecorder)
RS_REGISTER_COMPONENT(DroneFlightModel)
RS_REGISTER_COMPONENT(DroneChaseCamera)
RS_REGISTER_COMPONENT(DronePropellers)

namespace {

glm::quat yawRotation(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Heading in degrees from the flat part of a direction: +z gives 0, +x gives 90 and -x gives -90.
float flatHeading(const glm::vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

// The share of the way toward a goal that a rate of `rate` per second covers in dt.
float approach(float rate, float dt) { return std::clamp(rate * dt, 0.0f, 1.0f); }

} // namespace

// --- recorder --------------------------------------------------------------------------------

void DroneFlightRecorder::reflect(Reflector<DroneFlightRecorder>& r) {
    using R = DroneFlightRecorder;
    r.field("recording", &R::recording).field("playback", &R::playback).field("loop", &R::loop);
    r.field("maxFrames", &R::maxFrames, atLeast(1));
    r.method("StartRecording", &R::StartRecording)
        .method("StopRecording", &R::StopRecording)
        .method("StartPlayback", &R::StartPlayback)
        .method("StopPlayback", &R::StopPlayback);
}

// Starting anew throws the earlier frames away and ends any playback, so the drone does not record
// its own replay.
void DroneFlightRecorder::StartRecording() {
    frames_.clear();
    playback = false;
    recording = true;
}

void DroneFlightRecorder::StopRecording() { recording = false; }

void DroneFlightRecorder::StartPlayback() {
    recording = false;
    cursor_ = 0;
    playback = !frames_.empty();
}

void DroneFlightRecorder::StopPlayback() { playback = false; }

void DroneFlightRecorder::fixedUpdate() {
    if (recording) {
        // One frame is kept per fixed step, so maxFrames limits the length: 500 frames at 0.02 s
        // steps last 10 s. At the limit recording switches itself off and keeps what it has.
        if (frames_.size() < static_cast<size_t>(maxFrames)) frames_.push_back({transform().position(), transform().rotation()});
        else recording = false;
    }
    if (!playback) return;
    // The end is noticed one step after the last frame was shown. A loop goes back to frame 0 and
    // shows it in that same step, so there is no gap.
    if (cursor_ >= frames_.size()) {
        if (!loop || frames_.empty()) {
            playback = false;
            return;
        }
        cursor_ = 0;
    }
    const Frame& f = frames_[cursor_++];
    if (Rigidbody* rb = getComponent<Rigidbody>()) {
        rb->setPosition(f.position);
        rb->setRotation(f.rotation);
        // Zeroed so the body does not carry speed of its own away from the recorded pose.
        rb->setVelocity(glm::vec3(0.0f));
    } else {
        transform().setPositionAndRotation(f.position, f.rotation);
    }
}

// --- flight model ------------------------------------------------------------------------------

void DroneInputProfile::reflect(RecordReflector<DroneInputProfile>& r) {
    using P = DroneInputProfile;
    r.field("forwardAxis", &P::forwardAxis)
        .field("turnAxis", &P::turnAxis)
        .field("strafeAxis", &P::strafeAxis)
        .field("riseButton", &P::riseButton)
        .field("sinkButton", &P::sinkButton)
        .field("trickButton", &P::trickButton)
        .field("fireButton", &P::fireButton)
        .field("deadZone", &P::deadZone)
        .field("sensitivity", &P::sensitivity);
}

void DroneFlightModel::reflect(Reflector<DroneFlightModel>& r) {
    using D = DroneFlightModel;
    r.field("input", &D::input)
        .field("forwardSpeed", &D::forwardSpeed, atLeast(0))
        .field("sidewaysSpeed", &D::sidewaysSpeed, atLeast(0))
        .field("verticalSpeed", &D::verticalSpeed, atLeast(0))
        .field("turnSpeed", &D::turnSpeed, atLeast(0))
        .field("responsiveness", &D::responsiveness, above(0))
        .field("maxTilt", &D::maxTilt, within(0, 80))
        .field("tiltSpeed", &D::tiltSpeed, above(0))
        .field("trickDuration", &D::trickDuration, above(0))
        .field("minHeight", &D::minHeight)
        .field("maxHeight", &D::maxHeight)
        .field("view", &D::view)
        .field("humVolumeMin", &D::humVolumeMin, within(0, 1))
        .field("humVolumeMax", &D::humVolumeMax, within(0, 1))
        .field("guns", &D::guns);
    r.method("Fire", &D::Fire);
}

void DroneFlightModel::awake() { Create(); }

void DroneFlightModel::onEnable() {
    // A drone that takes over from another form starts level, at rest, facing where it faces.
    heading_ = flatHeading(transform().forward());
    velocity_ = goal_ = glm::vec3(0.0f);
    tiltPitch_ = tiltRoll_ = 0.0f;
    trickTime_ = -1.0f;
    if (Rigidbody* rb = body_.get()) rb->setVelocity(glm::vec3(0.0f));
    transform().setRotation(yawRotation(heading_));
}

void DroneFlightModel::Create() {
    body_ = getComponent<Rigidbody>();
    animator_ = getComponent<Animator>();
    hum_ = getComponent<AudioSource>();
    // The rotors hold the drone up: it keeps its height until it is told to climb or sink.
    if (Rigidbody* rb = body_.get()) {
        rb->setUseGravity(false);
        // Added to the constraints already set. HoverAndTilt writes the attitude directly, so
        // contacts must not spin the body.
        rb->setConstraints(rb->constraints() | FreezeRotation);
    }
}

void DroneFlightModel::ReadVelocity() {
    // Starting from the body's real velocity carries the effect of collisions into the easing;
    // without a body the last computed velocity_ is used.
    if (Rigidbody* rb = body_.get()) velocity_ = rb->velocity();
}

void DroneFlightModel::ClampSpeedValues() {
    forwardSpeed = std::clamp(forwardSpeed, 0.0f, 100.0f);
    sidewaysSpeed = std::clamp(sidewaysSpeed, 0.0f, 100.0f);
    verticalSpeed = std::clamp(verticalSpeed, 0.0f, 50.0f);
    maxTilt = std::clamp(maxTilt, 0.0f, 80.0f);
}

void DroneFlightModel::ApplyInputSettings() {
    auto axis = [&](const std::string& name) {
        if (name.empty()) return 0.0f;
        float v = Input::getAxis(name);
        // The dead zone is tested on the raw value, before sensitivity: with a zone of 0.1 and a
        // sensitivity of 2, 0.08 gives 0, 0.3 gives 0.6 and 0.7 clamps to 1.
        if (std::fabs(v) < input.deadZone) return 0.0f;
        return std::clamp(v * input.sensitivity, -1.0f, 1.0f);
    };
    forward_ = axis(input.forwardAxis);
    turn_ = axis(input.turnAxis);
    strafe_ = axis(input.strafeAxis);
    lift_ = 0.0f;
    // LeftRightMovement and ForwardMovement add to x and z, so without this reset the goal would
    // grow from step to step.
    goal_ = glm::vec3(0.0f);
    if (!input.riseButton.empty() && Input::getButton(input.riseButton)) lift_ += 1.0f;
    if (!input.sinkButton.empty() && Input::getButton(input.sinkButton)) lift_ -= 1.0f;
    const float y = transform().position().y;
    // At the ceiling only a climb is cancelled and at the floor only a descent, so the drone can
    // leave either limit.
    if (y >= maxHeight) lift_ = std::min(lift_, 0.0f);
    if (y <= minHeight) lift_ = std::max(lift_, 0.0f);
}

void DroneFlightModel::UpDownMovement() { goal_.y = lift_ * verticalSpeed; }

void DroneFlightModel::LeftRightMovement() {
    const glm::vec3 side = rightDir_ * strafe_ * sidewaysSpeed;
    goal_.x += side.x;
    goal_.z += side.z;
}

void DroneFlightModel::Rotation() { heading_ = math::normalizeAngle360(heading_ + turn_ * turnSpeed * Time::fixedDeltaTime()); }

void DroneFlightModel::ForwardMovement() {
    const glm::vec3 ahead = forwardDir_ * forward_ * forwardSpeed;
    goal_.x += ahead.x;
    goal_.z += ahead.z;
}

void DroneFlightModel::HoverAndTilt() {
    const float dt = Time::fixedDeltaTime();
    // The velocity eases toward what the sticks ask: released, the drone brakes to a hover.
    velocity_ = math::lerp(velocity_, goal_, approach(responsiveness, dt));
    // The band of heights is a hard limit: no easing past the ceiling or the floor.
    const float y = transform().position().y;
    if (y >= maxHeight) velocity_.y = std::min(velocity_.y, 0.0f);
    if (y <= minHeight) velocity_.y = std::max(velocity_.y, 0.0f);
    // It leans into its motion: nose down going forward, toward the side it slides to.
    const glm::quat yaw = yawRotation(heading_);
    // Undoing the yaw gives the velocity in the drone's own frame, z ahead and x to the side, so
    // the lean fits the motion whichever way it faces.
    const glm::vec3 local = glm::inverse(yaw) * velocity_;
    // At half of forwardSpeed with a maxTilt of 20 the goal is 10 degrees; the speed check avoids
    // dividing by zero.
    const float pitchGoal = forwardSpeed > 0.0f ? std::clamp(local.z / forwardSpeed, -1.0f, 1.0f) * maxTilt : 0.0f;
    const float rollGoal = sidewaysSpeed > 0.0f ? std::clamp(-local.x / sidewaysSpeed, -1.0f, 1.0f) * maxTilt : 0.0f;
    tiltPitch_ = math::lerp(tiltPitch_, pitchGoal, approach(tiltSpeed, dt));
    tiltRoll_ = math::lerp(tiltRoll_, rollGoal, approach(tiltSpeed, dt));
    // The trick is one whole roll added on top of the eased lean: a quarter of the way through
    // trickDuration it adds 90 degrees, and since 360 equals 0 the end joins up with the plain
    // lean.
    const float trickRoll = inTrick() ? 360.0f * std::clamp(trickTime_ / trickDuration, 0.0f, 1.0f) : 0.0f;
    const glm::quat rotation = math::eulerToQuat({tiltPitch_, heading_, tiltRoll_ + trickRoll});
    if (Rigidbody* rb = body_.get()) {
        rb->setRotation(rotation);
        rb->setAngularVelocity(glm::vec3(0.0f));
        rb->setVelocity(velocity_);
    } else {
        transform().setPositionAndRotation(transform().position() + velocity_ * dt, rotation);
    }
}

void DroneFlightModel::TrickRotationUpdate() {
    if (!input.trickButton.empty() && Input::getButtonDown(input.trickButton) && !inTrick() && !Time::paused()) trickTime_ = 0.0f;
    if (!inTrick()) return;
    trickTime_ += Time::deltaTime();
    if (trickTime_ > trickDuration) trickTime_ = -1.0f;
}

void DroneFlightModel::Animations() {
    Animator* a = animator_.get();
    if (!a) return;
    const float dt = Time::deltaTime();
    if (a->hasParameter("Forward")) a->setFloat("Forward", forward_, 0.1f, dt);
    if (a->hasParameter("Turn")) a->setFloat("Turn", turn_, 0.1f, dt);
    if (a->hasParameter("Lift")) a->setFloat("Lift", lift_, 0.1f, dt);
}

void DroneFlightModel::DroneSound() {
    AudioSource* hum = hum_.get();
    if (!hum) return;
    // The motors hum louder the harder they work.
    const float top = std::max(1.0f, std::max(forwardSpeed, verticalSpeed));
    // Keeping top at 1 or more avoids dividing by zero. With a top of 10, a speed of 5 gives the
    // volume midway between the two limits.
    const float effort = std::clamp(glm::length(velocity_) / top, 0.0f, 1.0f);
    hum->volume = math::lerp(humVolumeMin, humVolumeMax, effort);
}

void DroneFlightModel::CameraRelativeInput() {
    // An active view is used first, then the main camera. If there is no main camera, an inactive
    // view still supplies the heading.
    GameObject* cam = view.get();
    if (!cam || !cam->activeInHierarchy())
        if (Camera* main = Camera::main()) cam = &main->gameObject();
    // The stick pushes along the camera's heading; a camera looking straight down, or none,
    // leaves the drone's own heading.
    float yaw = heading_;
    if (cam) {
        const glm::vec3 f = cam->transform().forward();
        // The flat part must be longer than 0.01, since close to vertical its direction would
        // swing wildly.
        if (f.x * f.x + f.z * f.z > 1e-4f) yaw = flatHeading(f);
    }
    const glm::quat q = yawRotation(yaw);
    forwardDir_ = q * glm::vec3(0, 0, 1);
    rightDir_ = q * glm::vec3(1, 0, 0);
}

bool DroneFlightModel::PlaybackOverride() const {
    const auto* rec = getComponent<DroneFlightRecorder>();
    return rec && rec->playback;
}

// The order matters: velocity and limits come first, then the inputs and the cleared goal, then
// the parts that fill it, with the turn made before HoverAndTilt uses the heading. Inputs are read
// even in playback, so Animations keeps seeing them, but the return leaves the pose to the
// recorder.
void DroneFlightModel::movementSteps() {
    ReadVelocity();
    ClampSpeedValues();
    ApplyInputSettings();
    if (PlaybackOverride()) return;
    UpDownMovement();
    LeftRightMovement();
    Rotation();
    ForwardMovement();
    HoverAndTilt();
}

void DroneFlightModel::frameSteps() {
    TrickRotationUpdate();
    Animations();
    DroneSound();
    CameraRelativeInput();
    Shooting();
}

void DroneFlightModel::Fire() { ProjectileLauncher::fireAll(guns); }

// Calls Fire on each unpaused frame the button is held; no fire rate is kept here.
void DroneFlightModel::Shooting() {
    if (!input.fireButton.empty() && Input::getButton(input.fireButton) && !Time::paused()) Fire();
}


// --- chase camera ------------------------------------------------------------------------------

void DroneChaseCamera::reflect(Reflector<DroneChaseCamera>& r) {
    using C = DroneChaseCamera;
    r.field("drone", &C::drone)
        .field("firstPerson", &C::firstPerson)
        .field("thirdPersonOffset", &C::thirdPersonOffset)
        .field("firstPersonOffset", &C::firstPersonOffset)
        .field("lookAhead", &C::lookAhead, atLeast(0))
        .field("followSpeed", &C::followSpeed, above(0))
        .field("zoomAxis", &C::zoomAxis)
        .field("zoom", &C::zoom, above(0))
        .field("minZoom", &C::minZoom, above(0))
        .field("maxZoom", &C::maxZoom, above(0))
        .field("zoomSpeed", &C::zoomSpeed, atLeast(0));
    r.method("ToggleView", &C::ToggleView).method("Snap", &C::Snap);
}

// Asks the next placement to jump to its goal; the flag stays set while there is no drone to place
// by.
void DroneChaseCamera::Snap() { snap_ = true; }

void DroneChaseCamera::Create() {
    // std::clamp needs a lower bound that does not exceed the upper, here and in Zoom.
    if (minZoom > maxZoom) std::swap(minZoom, maxZoom);
    zoom = std::clamp(zoom, minZoom, maxZoom);
}

// Keeps the current drone while it is active; if the search finds none, the old reference stays.
void DroneChaseCamera::PickDroneToFollow() {
    if (GameObject* d = drone.get(); d && d->activeInHierarchy()) return;
    if (auto* model = GameObject::findObjectOfType<DroneFlightModel>()) drone = &model->gameObject();
}

void DroneChaseCamera::FirstOrThirdPersonPlacement() {
    GameObject* d = drone.get();
    if (!d) return;
    const Transform& t = d->transform();
    // The drone's heading without its lean, so the view does not rock with every tilt.
    const glm::quat yaw = yawRotation(flatHeading(t.forward()));
    glm::vec3 goal;
    glm::vec3 look;
    if (firstPerson) {
        goal = t.position() + yaw * firstPersonOffset;
        look = goal + yaw * glm::vec3(0, 0, 1);
    } else {
        // zoom scales the whole offset, so 2 puts the camera twice as far away, while the look
        // point stays ahead of the drone.
        goal = t.position() + yaw * (thirdPersonOffset * zoom);
        look = t.position() + yaw * glm::vec3(0, 0, lookAhead);
    }
    // At a followSpeed of 5 and 0.02 s steps the camera covers 10% of the gap each step. First
    // person takes the goal directly, as lag would pull the view off the drone.
    const glm::vec3 pos = (snap_ || firstPerson) ? goal : math::lerp(transform().position(), goal, approach(followSpeed, Time::fixedDeltaTime()));
    snap_ = false;
    transform().setPosition(pos);
    // A zero-length direction cannot be normalized, so the old rotation stays when the two points
    // coincide.
    if (glm::length(look - pos) > 1e-4f) transform().setRotation(math::lookRotation(glm::normalize(look - pos)));
}

void DroneChaseCamera::Zoom() {
    if (zoomAxis.empty()) return;
    const float scroll = Input::getAxis(zoomAxis);
    zoom = std::clamp(zoom - scroll * zoomSpeed * Time::fixedDeltaTime(), minZoom, maxZoom);
}


// --- propellers --------------------------------------------------------------------------------

void DronePropellers::reflect(Reflector<DronePropellers>& r) {
    using P = DronePropellers;
    r.field("propellers", &P::propellers)
        .field("model", &P::model)
        .field("idleSpeed", &P::idleSpeed, atLeast(0))
        .field("extraSpeed", &P::extraSpeed, atLeast(0))
        .field("differential", &P::differential, within(0, 1));
}


void DronePropellers::Create() {
    if (!model) model = getComponent<DroneFlightModel>();
    speeds_.assign(propellers.size(), idleSpeed);
}

void DronePropellers::RotateFromInputs() {
    const DroneFlightModel* m = model.get();
    float effort = 0.0f;
    // The strongest input sets the effort, and sinking counts as none: with an idle speed of 400,
    // 800 extra and half stick, base_ is 800. DifferentialSpeeds builds on base_, so this has to
    // run first.
    if (m) effort = std::clamp(std::max({std::fabs(m->forwardInput()), std::fabs(m->strafeInput()), std::fabs(m->turnInput()),
                                         std::max(0.0f, m->liftInput())}), 0.0f, 1.0f);
    base_ = idleSpeed + extraSpeed * effort;
}

void DronePropellers::DifferentialSpeeds() {
    speeds_.resize(propellers.size(), base_);
    const DroneFlightModel* m = model.get();
    // Leaning toward a side needs more thrust from the rotors on the other side.
    glm::vec3 lean(0.0f);
    if (m) {
        const glm::vec3 v = m->velocity();
        lean = glm::vec3(v.x, 0.0f, v.z);
        const float len = glm::length(lean);
        // Up to a length of 1 the speed itself sets how strong the lean is; above that just its
        // direction counts.
        lean = len > 1.0f ? lean / len : lean;
    }
    const float dt = Time::deltaTime();
    for (size_t i = 0; i < propellers.size(); ++i) {
        GameObject* p = propellers[i].get();
        if (!p) continue;
        glm::vec3 arm = p->transform().position() - transform().position();
        arm.y = 0.0f;
        const float len = glm::length(arm);
        const float away = len > 1e-4f ? -glm::dot(arm / len, lean) : 0.0f; // 1 for the rotor opposite the lean
        // With a base of 1000 and a differential of 0.2, at full lean the rotor opposite the
        // motion turns at 1200, the one toward it at 800, and one at the centre at 1000.
        speeds_[i] = base_ * (1.0f + differential * away);
        const float spin = (i % 2 == 0 ? 1.0f : -1.0f) * speeds_[i] * dt;
        p->transform().setLocalRotation(p->transform().localRotation() * glm::angleAxis(glm::radians(spin), glm::vec3(0, 1, 0)));
    }
}


} // namespace eng
