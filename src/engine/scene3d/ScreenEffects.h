#pragma once
// What the kit's camera shake and screen fade ask of the picture. They write here; the
// renderer applies it to whatever camera draws and over the 3D view, so shaking and fading
// never move a game object.
#include <glm/glm.hpp>

namespace eng {

struct ScreenEffects {
    glm::vec3 shakeOffset{0.0f};   // metres, in the camera's own axes
    glm::vec3 shakeRotation{0.0f}; // degrees, Euler, in the camera's own axes
    glm::vec4 fade{0.0f, 0.0f, 0.0f, 0.0f}; // a colour laid over the scene; alpha is the amount
    bool fadeCoversUi = false;              // a scene change fades the menus too

    static ScreenEffects& current(); // of the current world
};

} // namespace eng
