/*
 * Runs a gun's aiming mode: it swaps the follow view for one on a camera mount, turns body and
 * spine from touchpad input, and fires bullets at the point a ray finds. update turns inputValue
 * into isAiming and isShooting, lateUpdate applies view and look, and fixedUpdate casts the ray
 * and uses up isShooting. The static accessors reach the one gun held in Instance. Aiming borrows
 * the camera's parent and the spine's rotation; both are remembered and handed back by
 * detachCamera and releaseSpine.
 */
#include "game/combat/aimNshoot.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/SettingsStore.h"
#include "game/combat/AimingLink.h"
#include "game/combat/Bullet.h"
#include "game/combat/BulletPool.h"
#include "game/player/TutorialLink.h"

namespace game {

RS_REGISTER_COMPONENT(aimNshoot)

namespace {

constexpr const char* BulletsKey = "Bullets";
// Gives fixedUpdate's test for remaining bullets a positive count to see; shots do not lower it
// while InfiniteBullets is set.
constexpr int InfiniteCount = 100;
const glm::vec4 Red{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};

// Leaves an object alone when it already has the wanted state, since the callers ask again on
// every frame or fixed step.
void setActive(const eng::Ref<eng::GameObject>& object, bool active) {
    if (eng::GameObject* o = object.get(); o && o->activeSelf() != active) o->setActive(active);
}

// Moves `value` toward `target` by the fraction clamp(dt * rate, 0, 1).
float approach(float value, float target, float dt, float rate) {
    // With dt 0.02 and rate 10 the fraction is 0.2, so a value of 0 heading for 1 becomes 0.2,
    // then 0.36. A frame longer than 1/rate lands on the target instead of overshooting it.
    const float f = std::clamp(dt * rate, 0.0f, 1.0f);
    const float next = value + (target - value) * f;
    // Keeping the old value stops one bad input from lodging in mouseX or mouseY, which feed back
    // into the next call.
    return std::isfinite(next) ? next : value;
}

} // namespace

void aimNshoot::AimInfo::reflect(eng::RecordReflector<AimInfo>& r) {
    r.field("CameraPosition", &AimInfo::CameraPosition).field("Gun", &AimInfo::Gun);
}

void aimNshoot::ShootInfo::reflect(eng::RecordReflector<ShootInfo>& r) {
    r.field("FPS", &ShootInfo::FPS)
        .field("RaycastPoint", &ShootInfo::RaycastPoint)
        .field("RaycastDistance", &ShootInfo::RaycastDistance)
        .field("Mask", &ShootInfo::Mask)
        .field("Crosshair", &ShootInfo::Crosshair)
        .field("InfiniteBullets", &ShootInfo::InfiniteBullets)
        .field("CurrentBullets", &ShootInfo::CurrentBullets)
        .field("MuzzleFlash", &ShootInfo::MuzzleFlash)
        .field("Bullet", &ShootInfo::Bullet)
        .field("BulletShootForce", &ShootInfo::BulletShootForce)
        .field("SpawnPosition", &ShootInfo::SpawnPosition)
        .field("DamageAmount", &ShootInfo::DamageAmount);
}

void aimNshoot::SidewayLook::reflect(eng::RecordReflector<SidewayLook>& r) {
    r.field("_axis", &SidewayLook::_axis).field("rotationSpeed", &SidewayLook::rotationSpeed).field("LerpSpeed", &SidewayLook::LerpSpeed);
}

void aimNshoot::UpDownLook::reflect(eng::RecordReflector<UpDownLook>& r) {
    r.field("_axisSpine", &UpDownLook::_axisSpine)
        .field("MiddleSpine", &UpDownLook::MiddleSpine)
        .field("AimVector", &UpDownLook::AimVector)
        .field("rotationSpeed", &UpDownLook::rotationSpeed)
        .field("LerpSpeed", &UpDownLook::LerpSpeed)
        .field("_axisCam", &UpDownLook::_axisCam)
        .field("CameraOffset", &UpDownLook::CameraOffset)
        .field("ClampY", &UpDownLook::ClampY)
        .field("useInverseCamRotation", &UpDownLook::useInverseCamRotation);
}

void aimNshoot::TPSCamera::reflect(eng::RecordReflector<TPSCamera>& r) { r.field("TPSCameraPosition", &TPSCamera::TPSCameraPosition); }

void aimNshoot::InputValue::reflect(eng::RecordReflector<InputValue>& r) {
    r.field("Aim", &InputValue::Aim)
        .field("Fire", &InputValue::Fire)
        .field("TouchPadMouseX", &InputValue::TouchPadMouseX)
        .field("TouchPadMouseY", &InputValue::TouchPadMouseY);
}

void aimNshoot::reflect(eng::Reflector<aimNshoot>& r) {
    r.field("aimInfo", &aimNshoot::aimInfo)
        .field("shootInfo", &aimNshoot::shootInfo)
        .field("sidewayLook", &aimNshoot::sidewayLook)
        .field("upDownLook", &aimNshoot::upDownLook)
        .field("tpsCamera", &aimNshoot::tpsCamera)
        .field("inputValue", &aimNshoot::inputValue)
        .field("_TPS", &aimNshoot::_TPS)
        .field("UseSwipe", &aimNshoot::UseSwipe)
        .field("_anim", &aimNshoot::_anim)
        .field("_cam", &aimNshoot::_cam)
        .field("isAiming", &aimNshoot::isAiming)
        .field("isShooting", &aimNshoot::isShooting)
        .field("SidewayRotationAngle", &aimNshoot::SidewayRotationAngle)
        .field("source", &aimNshoot::source)
        .field("Zoom", &aimNshoot::Zoom)
        .field("Y", &aimNshoot::Y)
        .field("mouseX", &aimNshoot::mouseX)
        .field("mouseY", &aimNshoot::mouseY);
}

glm::vec3 aimNshoot::axisVector(SidewayLook::RotationAxis axis) {
    switch (axis) {
    case SidewayLook::RotationAxis::X: return {1.0f, 0.0f, 0.0f};
    case SidewayLook::RotationAxis::Y: return {0.0f, 1.0f, 0.0f};
    case SidewayLook::RotationAxis::Z: return {0.0f, 0.0f, 1.0f};
    }
    // A value outside the three enumerators turns about Y.
    return {0.0f, 1.0f, 0.0f};
}

// While no gun is registered, the static getters answer false or 0 and the setters do nothing.
bool aimNshoot::Aiming() { return Instance ? Instance->isAiming : false; }
void aimNshoot::Aiming(bool value) {
    if (Instance) Instance->isAiming = value;
}
int32_t aimNshoot::CurrentBullets() { return Instance ? Instance->shootInfo.CurrentBullets : 0; }

bool aimNshoot::InfiniteBullets() {
    const aimNshoot* a = Instance.get();
    return a && a->shootInfo.InfiniteBullets;
}
void aimNshoot::CurrentBullets(int32_t value) {
    // Changes the running count only. onEnable loads the count afresh, so a caller that wants a
    // new value to outlast the next activation must also store it under BulletsKey.
    if (Instance) Instance->shootInfo.CurrentBullets = value;
}

void aimNshoot::awake() {
    // The first gun to wake keeps the role. A later one leaves Instance and the aiming provider
    // alone, and onDestroy checks for the same reason before clearing them.
    if (Instance) return;
    Instance = eng::Ref<aimNshoot>(this);
    // The on-foot controller asks through the link, so it strafes while this gun aims.
    setAimingProvider([] { return aimNshoot::Aiming(); });
}

void aimNshoot::onDestroy() {
    if (Instance.get() != this) return;
    Instance = {};
    setAimingProvider({});
}

void aimNshoot::onEnable() {
    // Without a focus set, the follow camera keeps the target it has rather than losing it.
    eng::FollowCamera* cam = _cam.get();
    if (eng::GameObject* focus = tpsCamera.TPSCameraPosition.get(); cam && focus) cam->setTarget(focus);
    // Read at every activation, so a count changed in the store while the robot was away takes
    // effect. With nothing stored the gun starts empty.
    shootInfo.CurrentBullets = shootInfo.InfiniteBullets ? InfiniteCount : eng::SettingsStore::getInt(BulletsKey, 0);
    viewApplied_ = false;
}

// Put away while aiming (the robot turns into another form), the camera must not stay on the
// robot's shoulder, where it would be switched off with it; it comes back when the robot does.
void aimNshoot::onDisable() {
    eng::FollowCamera* cam = _cam.get();
    eng::GameObject* mount = aimInfo.CameraPosition.get();
    // Only a camera still sitting on this gun's mount is taken off; one that has been moved
    // elsewhere is left to its new holder.
    if (cam && mount && cam->transform().parent() == &mount->transform()) detachCamera(*cam);
    // isAiming is kept, so the first switchView after the robot returns sees no applied view and
    // puts the camera back on the mount if it was aiming.
    viewApplied_ = false;
}

void aimNshoot::start() { findCrosshair(); }

void aimNshoot::findCrosshair() {
    if (crosshairFound_) return;
    // Set before the lookup, so a missing crosshair or image is searched for once and not again on
    // every fixed step. A Crosshair object assigned later is not picked up.
    crosshairFound_ = true;
    if (eng::GameObject* c = shootInfo.Crosshair.get()) Crosshair = eng::Ref<eng::Image>(c->getComponent<eng::Image>());
}

void aimNshoot::update() {
    // Aim is a toggle and is not cleared here, so whoever writes it must hold it true for one
    // frame per press: three frames in a row would switch aiming on, off and on again.
    if (inputValue.Aim) {
        if (isAiming) {
            isAiming = false;
        } else {
            tellTutorial("EnableTouchpad");
            if (eng::AudioSource* s = source.get(); s && !Zoom.empty()) s->playOneShot(Zoom);
            isAiming = true;
        }
    }
    isShooting = inputValue.Fire;
    if (eng::Animator* a = _anim.get()) a->setBool("Aim", isAiming);
}

void aimNshoot::lateUpdate() {
    const float dt = eng::Time::deltaTime();
    // Comes before the pause test so that aiming toggled during a pause still changes the view,
    // and before the look so that the camera is on its mount when the mount turns.
    switchView();
    // The look turns by a step each frame; a paused game shows frames but turns nothing.
    if (eng::Time::paused()) return;
    if (isAiming) lookUpDown(dt);
    if (isAiming || UseSwipe) lookSideways(dt);
}

void aimNshoot::switchView() {
    setActive(shootInfo.FPS, isAiming);
    setActive(_TPS, !isAiming);
    setActive(aimInfo.Gun, isAiming);
    // The camera changes hands only when the view does, so a cutscene that takes the follow
    // camera over is not overruled every frame.
    if (viewApplied_ && appliedAiming_ == isAiming) return;
    viewApplied_ = true;
    appliedAiming_ = isAiming;
    // Without this the spine would keep the last aimed rotation, since lookUpDown no longer runs
    // once aiming ends.
    if (!isAiming) releaseSpine();
    eng::FollowCamera* cam = _cam.get();
    if (!cam) return;
    eng::Transform& camera = cam->transform();
    eng::GameObject* mount = aimInfo.CameraPosition.get();
    if (isAiming) {
        cam->DisableFollowing();
        if (mount) {
            // When the view is applied again with the camera already on the mount, recording the
            // parent would make the mount its own way home and lose the real one.
            if (eng::Transform* home = camera.parent(); home != &mount->transform())
                cameraHome_ = home ? eng::Ref<eng::GameObject>(&home->gameObject()) : eng::Ref<eng::GameObject>();
            camera.setParent(&mount->transform(), false);
            camera.setLocalPosition(glm::vec3(0.0f));
            camera.setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    } else {
        detachCamera(*cam);
    }
}

// Off the mount the camera goes back where it came from (the scene's camera group, which the
// form swaps switch on and off), or to the top of the scene when that is gone.
void aimNshoot::detachCamera(eng::FollowCamera& cam) {
    eng::Transform& camera = cam.transform();
    eng::GameObject* mount = aimInfo.CameraPosition.get();
    if (mount && camera.parent() == &mount->transform()) {
        eng::GameObject* home = cameraHome_.get();
        camera.setParent(home ? &home->transform() : nullptr, true);
    }
    // Forgotten after each return, so the next aim records whatever parent the camera has by then.
    cameraHome_ = {};
    cam.EnableFollowing();
}

void aimNshoot::releaseSpine() {
    if (eng::GameObject* spine = spineRestOf_.get()) spine->transform().setLocalRotation(spineRest_);
    spineRestOf_ = {};
}

void aimNshoot::lookUpDown(float dt) {
    const UpDownLook& u = upDownLook;
    mouseY = approach(mouseY, inputValue.TouchPadMouseY, dt, u.LerpSpeed);
    // Limits given the wrong way round still make a range.
    const float lo = std::min(u.ClampY.x, u.ClampY.y), hi = std::max(u.ClampY.x, u.ClampY.y);
    // With rotationSpeed 2 and mouseY 0.5, Y moves by 1 each frame until it meets a limit; a
    // result that is not finite leaves Y where it was.
    const float next = Y + u.rotationSpeed * mouseY;
    Y = std::clamp(std::isfinite(next) ? next : Y, lo, hi);
    if (eng::GameObject* spine = u.MiddleSpine.get()) {
        // The rest rotation is recorded once, before the first override; recording it every frame
        // would save the aimed pose instead. If MiddleSpine is changed while aiming, the former
        // spine is restored first.
        if (spineRestOf_.get() != spine) {
            releaseSpine();
            spineRestOf_ = eng::Ref<eng::GameObject>(spine);
            spineRest_ = spine->transform().localRotation();
        }
        spine->transform().setLocalRotation(eng::math::eulerToQuat(axisVector(u._axisSpine) * Y + u.AimVector));
    }
    if (eng::GameObject* mount = aimInfo.CameraPosition.get()) {
        // The mount follows the same Y as the spine, so view and body tilt together. With Y at 10
        // about X and no offset it gets 10, or -10 when the rotation is inverted.
        const float sign = u.useInverseCamRotation ? -1.0f : 1.0f;
        mount->transform().setLocalRotation(eng::math::eulerToQuat(sign * axisVector(u._axisCam) * Y + u.CameraOffset));
    }
}

void aimNshoot::lookSideways(float dt) {
    const SidewayLook& s = sidewayLook;
    mouseX = approach(mouseX, inputValue.TouchPadMouseX, dt, s.LerpSpeed);
    // Tests the smoothed value, which lingers after the finger lifts, so the message repeats each
    // frame until mouseX is exactly zero.
    if (mouseX != 0.0f) tellTutorial("EnableRobotShootBtn");
    // A turn per frame, so the turn rate follows the frame rate.
    SidewayRotationAngle = transform().localEulerAngles() + axisVector(s._axis) * (mouseX * s.rotationSpeed);
    transform().setLocalEulerAngles(SidewayRotationAngle);
}

void aimNshoot::fixedUpdate() {
    if (!isAiming) {
        setActive(shootInfo.Crosshair, false);
        return;
    }
    setActive(shootInfo.Crosshair, true);
    if (eng::Animator* a = _anim.get()) a->setBool("Shoot", isShooting);
    // An empty count skips all of shoot, the aiming ray included, so the crosshair stays visible
    // in its last colour.
    if (shootInfo.CurrentBullets <= 0) return;
    shoot();
}

// Runs on each fixed step while aiming with bullets left, fired or not: the part above the
// isShooting test keeps crosshair and muzzle on target, and the part below it spends a bullet.
void aimNshoot::shoot() {
    ShootInfo& s = shootInfo;
    if (eng::GameObject* rp = s.RaycastPoint.get()) {
        const glm::vec3 origin = rp->transform().position();
        const glm::vec3 dir = rp->transform().forward();
        eng::RaycastHit hit;
        bool enemy = false;
        if (eng::Physics::raycast(origin, dir, &hit, s.RaycastDistance, s.Mask)) {
            aimPoint_ = hit.point;
            eng::GameObject* o = hit.collider ? &hit.collider->gameObject() : nullptr;
            enemy = o && o->compareTag("Enemy");
        } else {
            // On a miss the far end of the ray serves as the target, so the muzzle still points
            // along the line of sight.
            aimPoint_ = origin + dir * s.RaycastDistance;
        }
        findCrosshair();
        if (eng::Image* img = Crosshair.get()) img->color = enemy ? Red : White;
    }
    eng::GameObject* muzzle = s.SpawnPosition.get();
    if (muzzle) {
        eng::Transform& m = muzzle->transform();
        // The muzzle sits apart from RaycastPoint, so it is turned to the point the ray found and
        // the bullet leaves toward it. A point on the muzzle itself gives no direction to look in.
        if (glm::length(aimPoint_ - m.position()) > 1e-4f) m.lookAt(aimPoint_);
    }
    if (!isShooting) return;
    tellTutorial("EnableRobotTransformationBtn");
    if (eng::ParticleBurst* flash = s.MuzzleFlash.get()) flash->play();
    const glm::vec3 at = muzzle ? muzzle->transform().position() : transform().position();
    const glm::quat facing = muzzle ? muzzle->transform().rotation() : transform().rotation();
    if (eng::GameObject* b = vbullet::spawn(s.Bullet, at, facing)) {
        if (Bullet* bullet = b->getComponent<Bullet>()) {
            // The bullet gets the same layer mask as the aiming ray, written on each shot so that
            // a changed Mask or DamageAmount holds from the next one.
            bullet->TargetLayer = s.Mask;
            bullet->DamageAmount = s.DamageAmount;
        }
        if (eng::Rigidbody* rb = b->getComponent<eng::Rigidbody>()) rb->addForce(b->transform().forward() * s.BulletShootForce);
    }
    // Several fixed steps can fall within one frame; clearing the flag limits them to one shot
    // until update reads Fire again.
    isShooting = false;
    // Stored with each shot: going from 5 to 4 writes 4, which the next onEnable reads back.
    // Infinite bullets leave the stored stock untouched.
    if (!s.InfiniteBullets) {
        s.CurrentBullets -= 1;
        eng::SettingsStore::setInt(BulletsKey, s.CurrentBullets);
    }
}

} // namespace game
