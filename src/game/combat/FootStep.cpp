#include "game/combat/FootStep.h"

namespace game {

RS_REGISTER_COMPONENT(FootStep)

void FootStep::reflect(eng::Reflector<FootStep>& r) {
    r.field("volume", &FootStep::volume).field("RightFootClip", &FootStep::RightFootClip).field("LeftFootClip", &FootStep::LeftFootClip);
    r.method("RightFoot", &FootStep::RightFoot).method("LeftFoot", &FootStep::LeftFoot);
}

void FootStep::start() {
    eng::GameObject* holder = eng::GameObject::create("FootStepSound", &gameObject());
    eng::AudioSource* s = holder->addComponent<eng::AudioSource>();
    s->volume = volume;
    source_ = eng::Ref<eng::AudioSource>(s);
}

void FootStep::RightFoot() { step(RightFootClip); }
void FootStep::LeftFoot() { step(LeftFootClip); }

// An event may come before the first frame made the source; that step is silent.
void FootStep::step(const std::string& clip) {
    if (eng::AudioSource* s = source_.get(); s && !clip.empty()) s->playOneShot(clip);
}

} // namespace game
