#pragma once
// A quadcopter flight model in three components, each offering its steps as operations so that
// a game can pick which run and in which order; the components' own updates run them in the
// usual order (movementSteps, frameSteps and the like, which a subclass may replace):
//  - DroneFlightModel moves the drone's rigid body: it hovers against gravity and holds its
//    place when the stick is released, tilts into its motion, flies forward, sideways and up
//    and down, turns, and rolls or flips as a trick; its input is read through an input
//    profile and made relative to the camera's heading; it sets animation values and the
//    pitch of its motor hum.
//  - DroneChaseCamera follows a drone in third person (behind and above, turning with its
//    heading) or first person (at its nose), with a zoom on an input axis.
//  - DronePropellers spins the rotors from the inputs, each rotor faster or slower as the
//    drone tilts toward or away from it.
// A DroneFlightRecorder beside the model records the flight and plays it back; while it plays,
// the model's own movement steps stand aside.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class Animator;
class AudioSource;
class ProjectileLauncher;
class Rigidbody;

// Which inputs fly the drone. Axes read -1..1; a dead zone drops small values.
struct DroneInputProfile {
    std::string forwardAxis = "Joystick Move Y";
    std::string turnAxis = "Joystick Move X";
    std::string strafeAxis = "Mouse X";
    std::string riseButton = "Rise";
    std::string sinkButton = "Sink";
    std::string trickButton = "Jump";
    std::string fireButton = "Fire"; // held: the guns fire (each at its own rate)
    float deadZone = 0.1f;
    float sensitivity = 1.0f;
    static void reflect(RecordReflector<DroneInputProfile>& r);
};

class DroneFlightRecorder : public Behaviour {
    RS_COMPONENT(DroneFlightRecorder, Behaviour)
public:
    static void reflect(Reflector<DroneFlightRecorder>& r);

    struct Frame {
        glm::vec3 position;
        glm::quat rotation;
    };

    bool recording = false;
    bool playback = false; // the playback override: while true the recording flies the drone
    bool loop = false;
    int maxFrames = 3000; // one minute of physics steps

    void StartRecording();
    void StopRecording();
    void StartPlayback();
    void StopPlayback();
    const std::vector<Frame>& frames() const { return frames_; }

    void fixedUpdate() override;

private:
    std::vector<Frame> frames_;
    size_t cursor_ = 0;
};

class DroneFlightModel : public Behaviour {
    RS_COMPONENT(DroneFlightModel, Behaviour)
public:
    static void reflect(Reflector<DroneFlightModel>& r);

    DroneInputProfile input;
    float forwardSpeed = 14.0f;  // m/s at full stick
    float sidewaysSpeed = 10.0f; // m/s
    float verticalSpeed = 6.0f;  // m/s
    float turnSpeed = 110.0f;    // degrees per second
    float responsiveness = 3.0f; // how fast the velocity meets the stick, 1/s
    float maxTilt = 22.0f;       // degrees the body leans into its motion
    float tiltSpeed = 6.0f;      // how fast the lean follows, 1/s
    float trickDuration = 0.8f;  // seconds of one roll
    float minHeight = -1.0e6f;   // world heights the drone stays between
    float maxHeight = 1.0e6f;
    Ref<GameObject> view;        // the camera the input is read against; empty: the main camera
    float humVolumeMin = 0.25f, humVolumeMax = 0.8f; // motor hum at hover and at full speed
    // The drone's guns, children pointing along its nose; they fire where the drone faces.
    std::vector<Ref<ProjectileLauncher>> guns;

    // --- steps -----------------------------------------------------------------------------
    void Create();             // finds its body, animator and hum; holds the body up
    void ReadVelocity();       // the body's velocity, in the drone's heading frame
    void ClampSpeedValues();   // tuning within sensible bounds
    void ApplyInputSettings(); // reads the profile into the inputs of this step
    void UpDownMovement();
    void LeftRightMovement();
    void Rotation();
    void ForwardMovement();
    void HoverAndTilt();       // applies the velocity and the lean
    void TrickRotationUpdate();
    void Animations();
    void DroneSound();
    void CameraRelativeInput(); // picks the camera and turns the inputs into world directions
    void Shooting();            // while the fire button is held, every gun tries a shot
    void Fire();                // one volley, for a panel's button as well as the input
    bool PlaybackOverride() const;

    // State read by the camera, the propellers and tests.
    float forwardInput() const { return forward_; }
    float turnInput() const { return turn_; }
    float strafeInput() const { return strafe_; }
    float liftInput() const { return lift_; }
    float heading() const { return heading_; }
    glm::vec3 velocity() const { return velocity_; }
    bool inTrick() const { return trickTime_ >= 0.0f; }

    void awake() override;
    void onEnable() override;
    void fixedUpdate() override { movementSteps(); }
    void update() override { frameSteps(); }

protected:
    // Every physics step: read the velocity, clamp the speeds, read the input; then, unless a
    // recorded flight plays back, up-down, left-right, rotation, forward and hover-and-tilt.
    void movementSteps();
    // Every frame: trick rotation, animations, sound, camera-relative input, shooting.
    void frameSteps();

private:
    Ref<Rigidbody> body_;
    Ref<Animator> animator_;
    Ref<AudioSource> hum_;
    float forward_ = 0.0f, turn_ = 0.0f, strafe_ = 0.0f, lift_ = 0.0f;
    bool trickPressed_ = false;
    float heading_ = 0.0f;
    glm::vec3 velocity_{0.0f};     // measured, world
    glm::vec3 goal_{0.0f};         // asked for, world
    glm::vec3 forwardDir_{0, 0, 1}, rightDir_{1, 0, 0}; // flat, from the camera's heading
    float trickTime_ = -1.0f;
    float tiltPitch_ = 0.0f, tiltRoll_ = 0.0f;
};

class DroneChaseCamera : public Behaviour {
    RS_COMPONENT(DroneChaseCamera, Behaviour)
public:
    static void reflect(Reflector<DroneChaseCamera>& r);

    Ref<GameObject> drone; // empty: the first active drone found
    bool firstPerson = false;
    glm::vec3 thirdPersonOffset{0.0f, 3.0f, -8.5f}; // in the drone's heading frame
    glm::vec3 firstPersonOffset{0.0f, -0.2f, 0.9f};
    float lookAhead = 6.0f;  // third person looks at a point this far past the drone
    float followSpeed = 8.0f; // 1/s
    std::string zoomAxis = "Mouse ScrollWheel";
    float zoom = 1.0f; // multiplies the third-person offset
    float minZoom = 0.6f, maxZoom = 2.0f;
    float zoomSpeed = 1.0f;

    void Create();
    void FirstOrThirdPersonPlacement();
    void Zoom();
    void PickDroneToFollow();
    void Snap(); // the next placement jumps straight to its place
    void ToggleView() { firstPerson = !firstPerson; }

    void awake() override { Create(); }
    void onEnable() override { snap_ = true; }
    // Every physics step the placement, then the zoom; every frame the drone to follow.
    void fixedUpdate() override {
        FirstOrThirdPersonPlacement();
        Zoom();
    }
    void update() override { PickDroneToFollow(); }

private:
    bool snap_ = true;
};

class DronePropellers : public Behaviour {
    RS_COMPONENT(DronePropellers, Behaviour)
public:
    static void reflect(Reflector<DronePropellers>& r);

    std::vector<Ref<GameObject>> propellers; // alternate spin directions, in list order
    Ref<DroneFlightModel> model;             // empty: the one on this object
    float idleSpeed = 900.0f;  // degrees per second while hovering
    float extraSpeed = 900.0f; // added at full input
    float differential = 0.35f; // share by which the tilt speeds up the rotors away from it

    void Create();
    void RotateFromInputs();
    void DifferentialSpeeds();
    float speedOf(size_t rotor) const { return rotor < speeds_.size() ? speeds_[rotor] : 0.0f; }

    void awake() override { Create(); }
    // Every frame: the spin from the inputs, then the differential speeds.
    void update() override {
        RotateFromInputs();
        DifferentialSpeeds();
    }

private:
    float base_ = 0.0f;
    std::vector<float> speeds_;
};

} // namespace eng
