// The kept list of enabled components answers as a walk of the scene would: the same ones, in
// the same order, whatever order they came on in and however the tree changed since.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

using eng::GameObject;

class TestBeacon : public eng::Behaviour {
    RS_COMPONENT(TestBeacon, eng::Behaviour)
public:
    static void reflect(eng::Reflector<TestBeacon>&) {}
    void onEnable() override { eng::EnabledList<TestBeacon>::add(this); }
    void onDisable() override { eng::EnabledList<TestBeacon>::remove(this); }
};

RS_REGISTER_COMPONENT(TestBeacon)

// What a lookup by walking answered: the walk's finds that are switched on.
std::vector<TestBeacon*> walked() {
    std::vector<TestBeacon*> out;
    for (TestBeacon* b : GameObject::findObjectsOfType<TestBeacon>())
        if (b->isActiveAndEnabled()) out.push_back(b);
    return out;
}

std::string names(const std::vector<TestBeacon*>& list) {
    std::string out;
    for (const TestBeacon* b : list) out += (out.empty() ? "" : " ") + b->gameObject().name();
    return out;
}

TEST(EnabledList, AnswersInTheOrderOfAWalkOfTheScene) {
    eng::World world;
    // Made bottom-up and out of order: the list hears of them in the opposite order to the walk.
    GameObject* kept = GameObject::create("Kept");
    eng::dontDestroyOnLoad(kept);
    kept->addComponent<TestBeacon>();
    GameObject* b = GameObject::create("B");
    b->addComponent<TestBeacon>();
    GameObject* a = GameObject::create("A");
    GameObject* a2 = GameObject::create("A2", a);
    a2->addComponent<TestBeacon>();
    GameObject* a1 = GameObject::create("A1", a);
    a1->transform().setParent(&a->transform(), false);
    GameObject* a1x = GameObject::create("A1x", a1);
    a1x->addComponent<TestBeacon>();
    a1->addComponent<TestBeacon>();
    a1->addComponent<TestBeacon>();
    a->addComponent<TestBeacon>();
    world.step(1.0f / 60.0f);

    const auto check = [&](const char* when) {
        EXPECT_EQ(names(eng::EnabledList<TestBeacon>::inSceneOrder()), names(walked())) << when;
        const auto all = walked();
        EXPECT_EQ(eng::EnabledList<TestBeacon>::first(), all.empty() ? nullptr : all.front()) << when;
    };
    EXPECT_EQ(names(walked()), "B A A2 A1 A1 A1x Kept") << "the fixture's own walk";
    check("as made");
    const auto list = eng::EnabledList<TestBeacon>::inSceneOrder();
    EXPECT_EQ(list[3], a1->getComponents<TestBeacon>()[0]) << "two on one object keep their order";

    a1->transform().setParent(nullptr, false); // now the last root of the scene
    check("after a move to the roots");
    b->getComponent<TestBeacon>()->setEnabled(false);
    check("with one switched off");
    a->setActive(false);
    check("with a branch switched off");
    a->setActive(true);
    b->getComponent<TestBeacon>()->setEnabled(true);
    check("with both back on");
    eng::destroy(b);
    check("with one being destroyed");
    world.step(1.0f / 60.0f);
    check("after the destruction");
    EXPECT_EQ(names(eng::EnabledList<TestBeacon>::inSceneOrder()), "A A2 A1 A1 A1x Kept");
}

} // namespace
