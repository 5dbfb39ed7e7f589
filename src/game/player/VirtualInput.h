#pragma once
// The registry of the game's own hold buttons: each VirtualButton registers itself by name
// when it is activated, and weapons and effects ask here whether "Laser", "Gun", ... is held,
// went down or went up this frame. The registry belongs to the running world, so a button of
// an unloaded scene can never answer for one of the next.
#include <string>
#include <string_view>

namespace game {

class VirtualButton;

class VirtualInput {
public:
    // Registers the button under the name, replacing an earlier one of that name.
    static void AddButton(const std::string& name, VirtualButton& button);
    // The registered button's pressed, pressedDown and pressedUp; false when no live button
    // has that name.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // The button registered under the name, or null.
    static VirtualButton* find(std::string_view name);
};

} // namespace game
