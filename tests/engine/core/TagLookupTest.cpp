// Finding objects by tag answers as a walk of the scene would, though it reads the world's index
// of tagged objects: the same objects in the same order, whatever order they were tagged in,
// after retagging, moves, deactivation and destruction, and not those of a scene still being built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

using eng::GameObject;

void walk(GameObject* o, const std::string& tag, std::vector<GameObject*>& out) {
    if (!o->activeInHierarchy()) return;
    if (o->tag() == tag) out.push_back(o);
    for (GameObject* c : o->transform().children()) walk(c, tag, out);
}

std::vector<GameObject*> walked(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : eng::World::current().allRoots()) walk(root, tag, out);
    return out;
}

std::string names(const std::vector<GameObject*>& list) {
    std::string out;
    for (const GameObject* o : list) out += (out.empty() ? "" : " ") + o->name();
    return out;
}

TEST(TagLookup, AnswersAsAWalkOfTheSceneWould) {
    eng::World world;
    GameObject* kept = GameObject::create("Kept");
    eng::dontDestroyOnLoad(kept);
    GameObject* b = GameObject::create("B");
    GameObject* a = GameObject::create("A");
    GameObject* a2 = GameObject::create("A2", a);
    GameObject* a1 = GameObject::create("A1", a);
    a1->transform().setSiblingIndex(0);
    GameObject* deep = GameObject::create("Deep", a1);
    // Tagged in an order unlike the walk's.
    for (GameObject* o : {kept, deep, b, a2, a1}) o->setTag("Player");
    a->setTag("Enemy");

    const auto check = [&](const char* when) {
        for (const std::string tag : {"Player", "Enemy", "Untagged", "Finish"}) {
            const auto expected = walked(tag);
            EXPECT_EQ(names(GameObject::findGameObjectsWithTag(tag)), names(expected)) << tag << ", " << when;
            EXPECT_EQ(GameObject::findWithTag(tag), expected.empty() ? nullptr : expected.front()) << tag << ", " << when;
        }
    };
    EXPECT_EQ(names(walked("Player")), "B A1 Deep A2 Kept") << "the fixture's own walk";
    check("as tagged");
    b->setTag("Enemy");
    check("after a retag");
    a1->transform().setParent(nullptr, false);
    check("after a move to the roots");
    a->setActive(false);
    check("with a branch switched off");
    a->setActive(true);
    a1->setActive(false);
    check("with a tagged object switched off");
    eng::destroy(a2);
    world.step(1.0f / 60.0f);
    check("after a destruction");
    GameObject* late = GameObject::create("Late", a);
    late->setTag("Player");
    late->setTag("Untagged");
    check("after a tag given and taken back");
    EXPECT_EQ(names(GameObject::findGameObjectsWithTag("Player")), "Kept");
}

TEST(TagLookup, ObjectsOfASceneStillBeingBuiltAreNotFound) {
    eng::World world;
    auto staging = world.makeStagingScene("Next");
    GameObject* built = world.createObject("Built", nullptr, staging.get());
    built->setTag("Player");
    EXPECT_EQ(GameObject::findWithTag("Player"), nullptr);
    world.activateStaged(*staging);
    EXPECT_EQ(GameObject::findWithTag("Player"), built);
}

} // namespace
