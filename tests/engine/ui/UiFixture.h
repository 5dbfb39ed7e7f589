#pragma once
// A world with one canvas and helpers to hang widgets on it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    eng::World world;
    eng::GameObject* canvas = nullptr;

    void SetUp() override { canvas = makeCanvas("Canvas", 0); }

    eng::GameObject* makeCanvas(const char* name, int sortOrder) {
        eng::GameObject* c = eng::GameObject::create(name);
        c->addComponent<eng::RectTransform>();
        c->addComponent<eng::Canvas>()->sortOrder = sortOrder;
        return c;
    }
    // A rect anchored at the canvas centre, offset by pos, of the given size.
    eng::GameObject* makeRect(const char* name, eng::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        eng::GameObject* o = eng::GameObject::create(name, parent);
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    eng::Button* makeButton(const char* name, eng::GameObject* parent, glm::vec2 pos, glm::vec2 size, int* clicks) {
        eng::GameObject* o = makeRect(name, parent, pos, size);
        o->addComponent<eng::Image>();
        auto* b = o->addComponent<eng::Button>();
        b->clickSound.clear();
        if (clicks) b->onClick.addListener([clicks] { ++*clicks; });
        return b;
    }
    eng::UiSystem& ui() { return eng::UiSystem::get(); }
    // Screen point of a canvas point at the default 1920x1080 screen (canvas y grows upwards).
    static glm::vec2 at(float x, float y) { return {x, 1080.0f - y}; }
};

} // namespace uitest
