#pragma once
// The robot's melee combat: the kick and punch buttons with their own lock-outs, the special
// attacks (an animation, an effect at a spawn point, a screen tint, and all special buttons
// locked until that attack's wait has passed), and the hit volume that the attack animations
// open at the moment a blow lands. Whatever on the attack layers enters the open volume takes
// the melee hit; every entry closes the volume again half a second later.
//
// The special attacks index AttackAnimationNames, AttackParticles, SpawnPoints, ButtonWait and
// AttackLightColors alike; a list too short for an attack gets one error and that part of the
// attack is left out.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "game/combat/ColorTintFilter.h"

namespace game {

class RobotAttacks : public eng::Behaviour {
    RS_COMPONENT(RobotAttacks, eng::Behaviour)
public:
    static void reflect(eng::Reflector<RobotAttacks>& r);

    int _Mask = 0;
    eng::Ref<eng::Button> Kick, Punch;
    eng::Ref<eng::BoxCollider> collider;
    eng::Ref<eng::Animator> anim;
    float TimeToActivateButtons = 1.0f;
    eng::Ref<eng::AudioSource> source;
    std::string Kickclip, PunchClip;
    std::vector<std::string> AttackAnimationNames;
    std::vector<eng::Ref<eng::GameObject>> AttackParticles;
    std::vector<eng::Ref<eng::GameObject>> SpawnPoints;
    std::vector<eng::Ref<eng::Button>> AttackBtns;
    std::vector<float> ButtonWait;
    std::vector<glm::vec4> AttackLightColors;
    eng::Ref<ColorTintFilter> cameraFilter;
    eng::Ref<eng::GameObject> zoomBtn;
    int attackIndex = 0;

    void Kickit();
    void Punchit();
    void KickSound();
    void PunchSound();
    void EnableCollider();
    void CustomAttack(int index);
    void SpawnAttackParticles(float wait);
    void EnableBtn();

    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    eng::Routine LockOut(eng::Ref<eng::Button> button);
    eng::Routine CloseHitVolume();
    void setSpecialButtons(bool usable);
    template <class T>
    const T* entry(const std::vector<T>& list, const char* name) const;
};

} // namespace game
