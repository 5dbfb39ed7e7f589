/*
 * Runs the skydive as two separate sequences. The trigger markers or a call by name lead to Jump,
 * which frees the player from the plane; GameStart later swaps the player for the transform
 * animation, and becomeSpaceship finishes the change on a timer. Poses are handed along the chain
 * from player to animation to spaceship, so each has to be read before its owner goes.
 */
#include "game/story/CutScenePlane.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

RS_REGISTER_COMPONENT(CutScenePlane)

void CutScenePlane::reflect(eng::Reflector<CutScenePlane>& r) {
    using T = CutScenePlane;
    r.field("Player", &T::Player).field("Plane", &T::Plane).field("PlayerCam", &T::PlayerCam).field("JumpBtn", &T::JumpBtn);
    r.field("JoyStick", &T::JoyStick).field("SkydiveMode", &T::SkydiveMode).field("SpaceMode", &T::SpaceMode);
    r.field("Spaceship", &T::Spaceship).field("TransformAnim", &T::TransformAnim).field("EnvExit", &T::EnvExit);
    r.field("NightSky", &T::NightSky).field("transformSfx", &T::transformSfx);
    r.method("Jump", &T::Jump).method("GameStart", &T::GameStart);
}

namespace {
void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

// The waits in becomeSpaceship run on game time, so a time scale left at zero by an earlier scene
// would hold them up for good.
void CutScenePlane::start() {
    eng::Time::setTimeScale(1.0f);
    eng::AudioListener::setPause(false);
}

// Each marker is switched off as it is touched, so it works once per activation.
void CutScenePlane::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (o.compareTag("EnvironmentEnter")) {
        o.setActive(false);
        setActive(JumpBtn, true);
    } else if (o.compareTag("EnvironmentExit")) {
        o.setActive(false);
        Jump();
        setActive(JumpBtn, false);
    }
}

void CutScenePlane::Jump() {
    setActive(Player, true);
    setActive(PlayerCam, true);
    // Detached from its parent, the player no longer moves with whatever carried it.
    if (Player) Player->transform().setParent(nullptr, true);
    setActive(EnvExit, false);
    setActive(JumpBtn, false);
    setActive(JoyStick, true);
    if (auto* engine = gameObject().getComponent<eng::AudioSource>()) engine->stop();
}

void CutScenePlane::GameStart() {
    if (!Player) return; // the transformation has happened already
    if (transformSfx) transformSfx->play();
    if (TransformAnim) {
        TransformAnim->transform().setPositionAndRotation(Player->transform().position(), Player->transform().rotation());
        TransformAnim->setActive(true);
    }
    setActive(PlayerCam, false);
    // Switched off before the destruction, so the player is out of play at once even if it is
    // removed later in the frame.
    Player->setActive(false);
    eng::World::current().destroy(Player.get());
    startRoutine(becomeSpaceship());
}

// Counted from GameStart, the spaceship and the night sky come at 2 s and the change from
// SkydiveMode to SpaceMode at 4 s.
eng::Routine CutScenePlane::becomeSpaceship() {
    co_await eng::wait(2.0);
    setActive(TransformAnim, false);
    if (Spaceship) {
        if (TransformAnim) Spaceship->transform().setPositionAndRotation(TransformAnim->transform().position(), TransformAnim->transform().rotation());
        Spaceship->setActive(true);
    }
    NightSky.apply();
    co_await eng::wait(2.0);
    setActive(SkydiveMode, false);
    setActive(SpaceMode, true);
}

} // namespace game
