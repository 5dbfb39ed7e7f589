// World poses and move notices of transform hierarchies. A move walks down only as far as it
// has to (below a child whose world pose is already stale and that nobody watches, there is
// nothing to tell); these tests check that no pose read afterwards is stale and that every
// watched transform still hears of every move above it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TurnTo.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// The world matrix composed from the local poses up the chain, without any cache.
glm::mat4 composed(const Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? composed(*t.parent()) * local : local;
}

void expectPose(const Transform& t, const std::string& when) {
    const glm::vec3 want = glm::vec3(composed(t)[3]);
    const glm::vec3 got = t.position();
    EXPECT_NEAR(glm::length(got - want), 0.0f, 1e-4f) << t.gameObject().name() << " " << when;
}

std::set<std::string> taken(MoveList& list) {
    std::set<std::string> names;
    list.take([&](Transform& t) { names.insert(t.gameObject().name()); });
    return names;
}

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Root / Arm / Hand / Finger, with Arm's pose read (fresh) and Hand's and Finger's left stale.
struct Chain {
    GameObject* root = GameObject::create("Root");
    GameObject* arm = GameObject::create("Arm", root);
    GameObject* hand = GameObject::create("Hand", arm);
    GameObject* finger = GameObject::create("Finger", hand);
    GameObject* other = GameObject::create("Other", root);
    Chain() {
        arm->transform().setLocalPosition({1, 0, 0});
        hand->transform().setLocalPosition({0, 2, 0});
        finger->transform().setLocalPosition({0, 0, 3});
        other->transform().setLocalPosition({-1, 0, 0});
    }
    std::vector<GameObject*> all() const { return {root, arm, hand, finger, other}; }
};

} // namespace

// Each step moves one transform after some poses were read, so that parts of the chain are
// fresh and parts stale when the move comes; every pose read afterwards must be current.
TEST(Transform, PosesReadAfterMovesAreCurrentWhateverWasReadBefore) {
    World w;
    Chain c;
    struct Step {
        const char* what;
        std::function<void()> read; // the poses read before the move
        std::function<void()> move;
    };
    const Step steps[] = {
        {"the root moves while the hand is stale", [&] { (void)c.arm->transform().position(); },
         [&] { c.root->transform().setPosition({5, 0, 0}); }},
        {"the root turns again with nothing read", [] {}, [&] { c.root->transform().setRotation(yaw(90)); }},
        {"the arm turns after only the finger was read", [&] { (void)c.finger->transform().position(); },
         [&] { c.arm->transform().setLocalRotation(yaw(45)); }},
        {"the root moves after the finger was read", [&] { (void)c.finger->transform().position(); },
         [&] { c.root->transform().setPosition({0, 0, 7}); }},
        {"the hand scales while its parent is stale", [&] { (void)c.hand->transform().position(); },
         [&] { c.hand->transform().setLocalScale({2, 2, 2}); }},
        {"the hand goes under the other branch", [&] { (void)c.finger->transform().position(); },
         [&] { c.hand->transform().setParent(&c.other->transform(), false); }},
        {"the old branch moves", [&] { (void)c.finger->transform().position(); },
         [&] { c.arm->transform().setLocalPosition({0, 9, 0}); }},
        {"the new branch moves", [&] { (void)c.arm->transform().position(); },
         [&] { c.other->transform().setLocalRotation(yaw(-30)); }},
        {"the root moves twice, the hand is read, and the root moves again", [] {},
         [&] {
             c.root->transform().setPosition({1, 1, 0});
             c.root->transform().setPosition({2, 1, 0}); // nothing below was read in between
             (void)c.finger->transform().position();
             c.root->transform().setPosition({3, 1, 0});
         }},
        {"the finger goes to the root of the scene", [&] { (void)c.finger->transform().position(); },
         [&] { c.finger->transform().setParent(nullptr, true); }},
    };
    for (const Step& s : steps) {
        s.read();
        s.move();
        for (GameObject* o : c.all()) expectPose(o->transform(), s.what);
    }
}

TEST(Transform, AWatchedTransformHearsOfEveryMoveAboveIt) {
    World w;
    Chain c;
    MoveList list;
    c.finger->transform().watchMoves(&list, nullptr);
    EXPECT_EQ(taken(list), std::set<std::string>{}) << "starting to watch is no move";

    // Nothing reads the arm's or the hand's pose: they stay stale, and the move still has to
    // walk through them to the finger.
    c.root->transform().setPosition({1, 0, 0});
    EXPECT_EQ(taken(list), std::set<std::string>{"Finger"});
    c.root->transform().setPosition({2, 0, 0});
    c.arm->transform().setLocalRotation(yaw(10));
    EXPECT_EQ(taken(list), std::set<std::string>{"Finger"}) << "listed once for two moves";
    c.other->transform().setPosition({3, 0, 0});
    EXPECT_EQ(taken(list), std::set<std::string>{}) << "a move beside it";

    // The version tells a watcher that the pose it knows is out of date.
    const uint64_t seen = c.finger->transform().version();
    c.hand->transform().setLocalPosition({0, 4, 0});
    EXPECT_NE(c.finger->transform().version(), seen);
    (void)taken(list);

    // Carried under a parent that never had anything watched below it.
    GameObject* carrier = GameObject::create("Carrier");
    GameObject* sling = GameObject::create("Sling", carrier);
    c.root->transform().setPosition({4, 0, 0}); // the old chain was walked and is flagged
    (void)taken(list);
    c.hand->transform().setParent(&sling->transform(), false); // the sling's pose stays unread
    (void)taken(list);
    carrier->transform().setPosition({0, 5, 0});
    EXPECT_EQ(taken(list), std::set<std::string>{"Finger"}) << "moved with its new ancestors";
    expectPose(c.finger->transform(), "under the carrier");
    c.root->transform().setPosition({9, 0, 0});
    EXPECT_EQ(taken(list), std::set<std::string>{}) << "its old ancestors no longer move it";

    // A watcher started after its ancestors were moved (and left stale) still hears the next move.
    MoveList late;
    c.other->transform().watchMoves(&late, nullptr);
    c.root->transform().setPosition({0, 0, 0});
    EXPECT_EQ(taken(late), std::set<std::string>{"Other"});

    c.finger->transform().watchMoves(nullptr, nullptr);
    carrier->transform().setPosition({1, 1, 1});
    EXPECT_EQ(taken(list), std::set<std::string>{}) << "no longer watched";
    expectPose(c.finger->transform(), "after the watching stopped");
    c.other->transform().watchMoves(nullptr, nullptr);
}

// A watched object destroyed under a living parent, and a whole watched hierarchy torn down
// with its world, leave nothing behind that a later move or the teardown would touch.
TEST(Transform, DestroyingWatchedObjectsLeavesTheirAncestorsSound) {
    MoveList list;
    {
        World w;
        Chain c;
        c.finger->transform().watchMoves(&list, nullptr);
        c.other->transform().watchMoves(&list, nullptr);
        c.root->transform().setPosition({1, 0, 0});
        EXPECT_EQ(taken(list), (std::set<std::string>{"Finger", "Other"}));
        c.root->transform().setPosition({2, 0, 0}); // both listed, not yet taken
        w.destroyImmediate(c.hand);
        EXPECT_EQ(taken(list), std::set<std::string>{"Other"}) << "the destroyed finger left the list";
        c.root->transform().setPosition({3, 0, 0});
        c.arm->transform().setPosition({4, 0, 0});
        EXPECT_EQ(taken(list), std::set<std::string>{"Other"});
        expectPose(c.arm->transform(), "after its child was destroyed");
        c.root->transform().setPosition({5, 0, 0}); // listed when the world goes
    }
    EXPECT_EQ(taken(list), std::set<std::string>{}) << "the world's teardown took its transforms off the list";
}

// Turning to a world rotation stores what setRotation stores, and turning again to the same one
// is no move: nothing watching hears of it.
TEST(Transform, TurningToTheRotationItHasIsNoMove) {
    World w;
    struct Case {
        const char* what;
        glm::quat parent;
        glm::quat to;
    };
    const Case cases[] = {
        {"at the root of the scene", glm::quat(1, 0, 0, 0), yaw(30)},
        {"under a turned parent", yaw(75), yaw(-40)},
        {"under a tilted parent", glm::angleAxis(glm::radians(20.0f), glm::normalize(glm::vec3(1, 0, 1))), yaw(200)},
    };
    for (const Case& c : cases) {
        GameObject* holder = GameObject::create("Holder");
        holder->transform().setRotation(c.parent);
        GameObject* turned = GameObject::create("Turned", holder);
        GameObject* twin = GameObject::create("Twin", holder);
        MoveList list;
        turned->transform().watchMoves(&list, nullptr);
        EXPECT_TRUE(turnTo(turned->transform(), c.to)) << c.what;
        twin->transform().setRotation(c.to);
        EXPECT_EQ(turned->transform().localRotation(), twin->transform().localRotation()) << c.what;
        EXPECT_EQ(taken(list), std::set<std::string>{"Turned"}) << c.what;
        const uint64_t version = turned->transform().version();
        EXPECT_FALSE(turnTo(turned->transform(), c.to)) << c.what;
        EXPECT_EQ(turned->transform().version(), version) << c.what;
        EXPECT_EQ(taken(list), std::set<std::string>{}) << c.what;
        EXPECT_TRUE(turnTo(turned->transform(), c.to * yaw(1))) << c.what;
        turned->transform().watchMoves(nullptr, nullptr);
    }
}

// Placing and turning at once stores what placing and then turning would, as one move: a
// watched transform and a watched child each hear of it once.
TEST(Transform, PlacingAndTurningAtOnceIsOneMove) {
    World w;
    struct Case {
        const char* what;
        bool underParent;
        glm::quat parentTurn;
        glm::vec3 parentScale;
    };
    const Case cases[] = {
        {"at the root of the scene", false, glm::quat(1, 0, 0, 0), glm::vec3(1.0f)},
        {"under a turned, scaled parent", true, glm::angleAxis(glm::radians(35.0f), glm::normalize(glm::vec3(1, 1, 0))), glm::vec3(2, 1, 0.5f)},
    };
    const glm::vec3 to(3, -1, 4);
    const glm::quat turn = glm::angleAxis(glm::radians(120.0f), glm::normalize(glm::vec3(0, 1, 1)));
    for (const Case& c : cases) {
        GameObject* holder = GameObject::create("Holder");
        holder->transform().setPosition({1, 2, 3});
        holder->transform().setRotation(c.parentTurn);
        holder->transform().setLocalScale(c.parentScale);
        GameObject* const parent = c.underParent ? holder : nullptr;
        GameObject* placed = GameObject::create("Placed", parent);
        GameObject* tip = GameObject::create("Tip", placed);
        tip->transform().setLocalPosition({0, 0, 1});
        GameObject* twin = GameObject::create("Twin", parent);
        MoveList list;
        placed->transform().watchMoves(&list, nullptr);
        tip->transform().watchMoves(&list, nullptr);
        const uint64_t placedVersion = placed->transform().version();
        const uint64_t tipVersion = tip->transform().version();

        placed->transform().setPositionAndRotation(to, turn);
        twin->transform().setPosition(to);
        twin->transform().setRotation(turn);
        EXPECT_NEAR(glm::length(placed->transform().localPosition() - twin->transform().localPosition()), 0.0f, 1e-5f) << c.what;
        EXPECT_NEAR(glm::length(placed->transform().position() - to), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(std::abs(glm::dot(placed->transform().rotation(), turn)), 1.0f, 1e-5f) << c.what;
        expectPose(tip->transform(), c.what);
        EXPECT_EQ(placed->transform().version(), placedVersion + 1) << c.what;
        EXPECT_EQ(tip->transform().version(), tipVersion + 1) << c.what;
        EXPECT_EQ(taken(list), (std::set<std::string>{"Placed", "Tip"})) << c.what;
        placed->transform().watchMoves(nullptr, nullptr);
        tip->transform().watchMoves(nullptr, nullptr);
    }
}
