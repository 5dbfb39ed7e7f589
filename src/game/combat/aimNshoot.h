#pragma once
// The robot's gun. The aim button toggles between the third-person view and the over-the-
// shoulder aiming view; while aiming, the touch pad turns the robot sideways and bends its
// upper body (and tilts the aiming camera) up and down, a ray from the gun finds the aim point
// and colours the crosshair red over an enemy, and the fire button shoots pooled bullets from
// the pool "VBullet" toward that point. The bullet count is kept in the settings store under
// "Bullets" unless the gun has infinite bullets; nothing refills it.
//
// Frame order matters: the buttons are read in the frame update, the view, the bend and the
// turn follow in the late update, and the shot itself waits for a physics step. A fire press
// therefore shoots only when a physics step falls between the frame of the press and the next
// frame, which overwrites the shooting flag with that frame's button.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/kit/FollowCamera.h"
#include "engine/scene3d/ParticleBurst.h"
#include "engine/ui/Image.h"

namespace game {

class aimNshoot : public eng::Behaviour {
    RS_COMPONENT(aimNshoot, eng::Behaviour)
public:
    static void reflect(eng::Reflector<aimNshoot>& r);

    struct AimInfo {
        eng::Ref<eng::GameObject> CameraPosition; // camera mount while aiming; its local rotation is the tilt
        eng::Ref<eng::GameObject> Gun;            // shown only while aiming
        static void reflect(eng::RecordReflector<AimInfo>& r);
    };
    struct ShootInfo {
        eng::Ref<eng::GameObject> FPS;          // aiming-view objects
        eng::Ref<eng::GameObject> RaycastPoint; // origin and direction of the aiming ray
        float RaycastDistance = 100.0f;
        int Mask = 0;                           // layers the ray and the bullets hit
        eng::Ref<eng::GameObject> Crosshair;
        bool InfiniteBullets = false;
        int32_t CurrentBullets = 100;
        eng::Ref<eng::ParticleBurst> MuzzleFlash;
        eng::Prefab Bullet;                     // spawned through the pool "VBullet"
        float BulletShootForce = 1000.0f;
        eng::Ref<eng::GameObject> SpawnPosition; // the muzzle
        float DamageAmount = 0.0f;
        static void reflect(eng::RecordReflector<ShootInfo>& r);
    };
    struct SidewayLook {
        enum class RotationAxis { X = 0, Y = 1, Z = 2 };
        RotationAxis _axis = RotationAxis::Y;
        float rotationSpeed = 1.0f; // degrees per unit of smoothed input per frame
        float LerpSpeed = 0.5f;
        static void reflect(eng::RecordReflector<SidewayLook>& r);
    };
    struct UpDownLook {
        SidewayLook::RotationAxis _axisSpine = SidewayLook::RotationAxis::Y;
        eng::Ref<eng::GameObject> MiddleSpine;
        glm::vec3 AimVector{0.0f, -8.0f, 17.0f}; // degrees
        float rotationSpeed = 0.5f;
        float LerpSpeed = 0.5f;
        SidewayLook::RotationAxis _axisCam = SidewayLook::RotationAxis::Y;
        glm::vec3 CameraOffset{0.0f, -25.0f, 0.0f}; // degrees
        glm::vec2 ClampY{0.0f, 30.0f};
        bool useInverseCamRotation = true;
        static void reflect(eng::RecordReflector<UpDownLook>& r);
    };
    struct TPSCamera {
        eng::Ref<eng::GameObject> TPSCameraPosition; // what the follow camera looks at
        static void reflect(eng::RecordReflector<TPSCamera>& r);
    };
    struct InputValue {
        bool Aim = false, Fire = false; // pressed in this frame
        float TouchPadMouseX = 0.0f, TouchPadMouseY = 0.0f;
        static void reflect(eng::RecordReflector<InputValue>& r);
    };

    static glm::vec3 axisVector(SidewayLook::RotationAxis axis);

    // The gun of the scene: the first one created claims it.
    static inline eng::Ref<aimNshoot> Instance;
    // isAiming of the instance (false, and ignored, without one).
    static bool Aiming();
    static void Aiming(bool value);
    // The instance's bullet count (0, and ignored, without one).
    static int32_t CurrentBullets();
    // Whether the instance's gun never runs dry (false without one).
    static bool InfiniteBullets();
    static void CurrentBullets(int32_t value);

    AimInfo aimInfo;
    ShootInfo shootInfo;
    SidewayLook sidewayLook;
    UpDownLook upDownLook;
    TPSCamera tpsCamera;
    InputValue inputValue;

    eng::Ref<eng::GameObject> _TPS;   // third-person-view objects
    bool UseSwipe = false;            // turn sideways outside aiming too
    eng::Ref<eng::Animator> _anim;
    eng::Ref<eng::FollowCamera> _cam;
    eng::Ref<eng::Image> Crosshair;   // found on the crosshair object on the first frame
    bool isAiming = false;
    bool isShooting = false;
    glm::vec3 SidewayRotationAngle{0.0f};
    eng::Ref<eng::AudioSource> source;
    std::string Zoom;                 // clip played on entering the aiming view
    float Y = 0.0f;                   // bend angle, degrees
    float mouseX = 0.0f, mouseY = 0.0f;

    // Where the last aiming ray ended (the hit point, or its full length ahead).
    glm::vec3 aimPoint() const { return aimPoint_; }

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void findCrosshair();
    void switchView();
    void releaseSpine();
    void detachCamera(eng::FollowCamera& cam);
    void lookUpDown(float dt);
    void lookSideways(float dt);
    void shoot();
    bool crosshairFound_ = false;
    bool viewApplied_ = false;  // the camera has been set for appliedAiming_
    bool appliedAiming_ = false;
    // The spine's own pose, taken at its first bend and given back when aiming ends: outside
    // aiming the bone belongs to the animation again.
    eng::Ref<eng::GameObject> cameraHome_; // the camera's parent before it went on the mount
    eng::Ref<eng::GameObject> spineRestOf_;
    glm::quat spineRest_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 aimPoint_{0.0f};
};

} // namespace game
