#pragma once
// The services of the first scene live for the whole run and exist once: the first copy claims
// the slot and survives scene loads; a later copy removes its object.
#include <functional>

#include "engine/core/GameObject.h"

namespace game {

// True when `self` now holds the slot; false when another copy did and `self` is going away.
template <class T>
bool claimServiceInstance(eng::Ref<T>& slot, T* self) {
    if (T* existing = slot.get(); existing && existing != self) {
        eng::destroy(&self->gameObject());
        return false;
    }
    slot = eng::Ref<T>(self);
    eng::dontDestroyOnLoad(&self->gameObject());
    return true;
}

// Runs `action` after this many seconds of real time (ad callbacks go on while the game is
// paused). Start it on the component that owns the action: it stops with that component.
eng::Routine afterRealtime(double seconds, std::function<void()> action);

} // namespace game
