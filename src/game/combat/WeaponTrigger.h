#pragma once
// A weapon mount of a form (the drone's machine gun, shotgun and rocket pod): when the input
// layer's button of its name goes down, or every frame while it is held for a weapon that
// fires held, each of its launchers tries one shot by its own rate and ammunition. On-screen
// hold buttons feed the same input names as keys and the gamepad, so a tap, a key and a
// script's press all fire it.
//
// With a lock-on target set (the training ground's target car), the mount turns its muzzles
// toward the target whenever it lies within `aimCone` of the form's heading, so shots of a
// form that flies a little above or beside it still land; outside the cone, or with no target
// active, the mount points where the form faces. The mount tracks the target every frame, so
// the player sees the guns (and the lock marker) follow it before pulling the trigger.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {
class ProjectileLauncher;
}

namespace game {

class WeaponTrigger : public eng::Behaviour {
    RS_COMPONENT(WeaponTrigger, eng::Behaviour)
public:
    static void reflect(eng::Reflector<WeaponTrigger>& r);

    std::string inputName;
    bool whileHeld = false; // fire every frame the button is held, not only as it goes down
    std::vector<eng::Ref<eng::ProjectileLauncher>> launchers;
    // The weapon's on-screen button: when set, keys fire the weapon only while it is shown,
    // so a weapon the screen does not offer yet cannot be fired by its key either.
    eng::Ref<eng::GameObject> button;
    eng::Ref<eng::GameObject> aimAt; // lock-on target; empty: none
    float aimHeight = 1.0f;          // the point aimed at, above the target's origin
    float aimCone = 45.0f;           // degrees either side of the heading the lock holds
    // Shown while this weapon, offered on screen, holds the lock (brackets over the target).
    // Mounts may share one marker: each hides it only if it was the one that showed it.
    eng::Ref<eng::GameObject> lockMarker;

    // One shot of every launcher (each by its own rate), for a panel's button as well.
    void Fire();
    // Whether the mount is turned toward the lock-on target now.
    bool locked() const { return locked_; }

    void awake() override;
    void update() override;
    void onDisable() override;

private:
    bool offered() const;
    void aim();
    void showMarker(bool shown);
    glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    bool locked_ = false;
    bool showingMarker_ = false;
};

} // namespace game
