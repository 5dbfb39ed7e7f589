/*
 * Keeps a name-to-button map in the current world and answers each key question by looking the
 * button up and reading its state.
 */
#include "game/player/VirtualInput.h"

#include <map>

#include "engine/core/World.h"
#include "game/player/VirtualButton.h"

namespace game {

namespace {

struct VirtualButtons {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, eng::Ref<VirtualButton>, std::less<>> buttons;
};

} // namespace

void VirtualInput::AddButton(const std::string& name, VirtualButton& button) {
    eng::World::current().extension<VirtualButtons>().buttons[name] = eng::Ref<VirtualButton>(&button);
}

VirtualButton* VirtualInput::find(std::string_view name) {
    if (!eng::World::exists()) return nullptr;
    VirtualButtons* reg = eng::World::current().findExtension<VirtualButtons>();
    if (!reg) return nullptr;
    auto it = reg->buttons.find(name);
    // A button destroyed since it registered still has its entry, but its handle gives null.
    return it == reg->buttons.end() ? nullptr : it->second.get();
}

bool VirtualInput::GetKey(std::string_view name) {
    VirtualButton* b = find(name);
    return b && b->Get();
}

bool VirtualInput::GetKeyDown(std::string_view name) {
    VirtualButton* b = find(name);
    return b && b->GetDown();
}

bool VirtualInput::GetKeyUp(std::string_view name) {
    VirtualButton* b = find(name);
    return b && b->GetUp();
}

} // namespace game
