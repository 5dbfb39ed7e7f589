/*
 * Checks what rays, sphere casts, overlaps and collider bounds report about a physics world. The
 * tests place colliders, move or change them, and query again, often with no step between, because
 * a query has to see changes made just before it. Expected hits follow from the sizes and
 * positions of the shapes, and are compared by object name. The later tests compare masked scans
 * with a scan of all layers filtered by hand, and follow a walker frame by frame through small
 * moves and leaps.
 */
#include "engine/core/Log.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/PhysicsWorld.h"

using namespace eng;
using namespace physics_test;

namespace {

// A row of walls along +x: a solid one on layer 0 at x=2, a trigger at x=4, one on "Ignore
// Raycast" at x=6 and one on layer 9 at x=8.
struct Row {
    // Each wall is 0.5 thick along x, so the faces a ray from the origin meets lie 0.25 before the
    // centres: 1.75, 3.75, 5.75 and 7.75.
    GameObject* solid = box("Solid", {2, 0, 0}, {0.5f, 2, 2});
    GameObject* trigger = box("Trigger", {4, 0, 0}, {0.5f, 2, 2}, true);
    GameObject* ignored = box("IgnoreRaycast", {6, 0, 0}, {0.5f, 2, 2});
    GameObject* enemy = box("Enemy", {8, 0, 0}, {0.5f, 2, 2});
    Row() {
        ignored->setLayer(Physics::IgnoreRaycastLayer);
        enemy->setLayer(9);
    }
};

// Keeps the order of the hits and does not sort, so comparing the result also checks that hits
// come nearest first.
std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject()->name());
    return out;
}

} // namespace

TEST(PhysicsQuery, RaycastMasksAndTriggerRules) {
    World w;
    Row row;
    // The expected names run from nearest to farthest, and the first is also what the single
    // raycast must return. A case therefore needs at least one name, since front() is called on
    // the list.
    struct Case {
        const char* what;
        glm::vec3 origin;
        int mask;
        QueryTriggerInteraction triggers;
        std::vector<std::string> all;
    };
    // UseGlobal follows the setting that setQueriesHitTriggers changes further down; Ignore leaves
    // triggers out whatever that setting is.
    const auto Use = QueryTriggerInteraction::UseGlobal, Ignore = QueryTriggerInteraction::Ignore;
    const Case cases[] = {
        {"default mask skips Ignore Raycast, hits triggers", {0, 0, 0}, Physics::DefaultRaycastLayers, Use, {"Solid", "Trigger", "Enemy"}},
        {"triggers ignored when asked", {0, 0, 0}, Physics::DefaultRaycastLayers, Ignore, {"Solid", "Enemy"}},
        {"a mask that names Ignore Raycast hits it", {0, 0, 0}, 1 << 2, Use, {"IgnoreRaycast"}},
        {"all layers", {0, 0, 0}, Physics::AllLayers, Use, {"Solid", "Trigger", "IgnoreRaycast", "Enemy"}},
        {"one layer", {0, 0, 0}, 1 << 9, Use, {"Enemy"}},
        {"starting inside a collider does not hit it", {2, 0, 0}, Physics::DefaultRaycastLayers, Use, {"Trigger", "Enemy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = Physics::raycastAll(c.origin, {1, 0, 0}, 100.0f, c.mask, c.triggers);
        EXPECT_EQ(names(hits), c.all);
        RaycastHit nearest;
        ASSERT_TRUE(Physics::raycast(c.origin, {1, 0, 0}, &nearest, 100.0f, c.mask, c.triggers));
        EXPECT_EQ(nearest.gameObject()->name(), c.all.front());
    }
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out as 1.75 in world
    // units, not as a multiple of the vector given.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {2, 0, 0}, &hit));
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // The walls have colliders but no Rigidbody, so there is no body to report.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The wall's face is at 1.75, just past the limit of 1.7.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, &hit, 1.7f)) << "beyond max distance";
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {-1, 0, 0}, &hit));
    // From x = 3 the solid wall is behind the ray and the default mask skips the wall at 6. With
    // triggers off globally only the enemy is left, while an explicit Collide overrides the
    // setting and brings the trigger back.
    Physics::setQueriesHitTriggers(false);
    EXPECT_EQ(names(Physics::raycastAll({3, 0, 0}, {1, 0, 0})), std::vector<std::string>{"Enemy"});
    EXPECT_EQ(names(Physics::raycastAll({3, 0, 0}, {1, 0, 0}, 100.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"Trigger", "Enemy"}));
}

TEST(PhysicsQuery, SphereCastAndOverlapRules) {
    World w;
    Row row;
    RaycastHit hit;
    // A sphere of radius 0.5 from the origin touches the solid wall (face at 1.75) after 1.25.
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Solid");
    EXPECT_NEAR(hit.distance, 1.25f, 0.02f);
    EXPECT_NEAR(hit.point.x, 1.75f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.02f);
    // Passing beside the wall: a ray misses, a fat sphere grazes it.
    EXPECT_FALSE(Physics::raycast({0, 1.3f, 0}, {1, 0, 0}, &hit, 3.0f));
    // The wall's top is at y = 1. The ray at 1.3 passes 0.3 above it, while the sphere reaches
    // down to 0.8. The limit of 3 takes the sphere's front to 3.5 at most, short of the trigger's
    // face at 3.75, so only the solid wall can be hit.
    EXPECT_TRUE(Physics::sphereCast({0, 1.3f, 0}, 0.5f, {1, 0, 0}, &hit, 3.0f));
    // Starting while touching a collider ignores it.
    ASSERT_TRUE(Physics::sphereCast({1.5f, 0, 0}, 0.5f, {1, 0, 0}, &hit));
    // The sphere spans x from 1 to 2 at its start and so already overlaps the solid wall's face at
    // 1.75. That wall is passed over and the next one along the way is reported.
    EXPECT_EQ(hit.gameObject()->name(), "Trigger");
    ASSERT_TRUE(Physics::sphereCast({1.5f, 0, 0}, 0.5f, {1, 0, 0}, &hit, 100.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "Enemy");
    EXPECT_EQ(names(Physics::sphereCastAll({0, 0, 0}, 0.25f, {1, 0, 0}, 100.0f, Physics::AllLayers)),
              (std::vector<std::string>{"Solid", "Trigger", "IgnoreRaycast", "Enemy"}));

    // Sorts the names so that the comparison does not depend on the order in which an overlap
    // finds its colliders; the expected lists are therefore alphabetical.
    auto overlapNames = [](std::vector<Collider*> cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // Overlaps hit every layer unless masked, Ignore Raycast included; inside counts as touching.
    EXPECT_EQ(overlapNames(Physics::overlapSphere({5, 0, 0}, 1.3f)), (std::vector<std::string>{"IgnoreRaycast", "Trigger"}));
    // The centre at x = 5 lies midway between the trigger, which ends at 4.25, and the wall on
    // Ignore Raycast, which begins at 5.75. A radius of 1.3 reaches both, and each filter then
    // takes one of them away.
    EXPECT_EQ(overlapNames(Physics::overlapSphere({5, 0, 0}, 1.3f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"IgnoreRaycast"}));
    EXPECT_EQ(overlapNames(Physics::overlapSphere({5, 0, 0}, 1.3f, 1 << 0)), (std::vector<std::string>{"Trigger"}));
    // The tiny sphere lies wholly inside the wall and touches none of its faces, so this finds the
    // wall only if the shape counts as filled.
    EXPECT_EQ(overlapNames(Physics::overlapSphere({8, 0, 0}, 0.01f)), (std::vector<std::string>{"Enemy"}));
    EXPECT_TRUE(Physics::overlapSphere({5, 0, 0}, 0.7f).empty()) << "0.75 from either face";
    EXPECT_TRUE(Physics::checkSphere({5, 0, 0}, 0.76f));
}

// No step is run in this test: the queries have to find new objects, and later a moved one,
// without the simulation having advanced.
TEST(PhysicsQuery, SeesBodiesCollidersOfChildrenAndMovedObjectsAtOnce) {
    World w;
    GameObject* robot = GameObject::create("Robot");
    robot->addComponent<Rigidbody>()->setUseGravity(false);
    GameObject* head = GameObject::create("Head", robot);
    head->transform().setLocalPosition({0, 2, 0});
    head->addComponent<SphereCollider>();
    GameObject* bodyPart = GameObject::create("Torso", robot);
    bodyPart->addComponent<BoxCollider>();
    RaycastHit hit;
    // The ray at y = 2 passes through the centre of the head, two units above the robot's origin
    // where the torso sits.
    ASSERT_TRUE(Physics::raycast({-5, 2, 0}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.gameObject(), head);
    EXPECT_EQ(hit.rigidbody, robot->getComponent<Rigidbody>());
    // For a child collider the hit's gameObject() is the object that holds the collider, while
    // transform() is that of the body above it. Code that wants the part that was struck must use
    // the former.
    EXPECT_EQ(&hit.transform()->gameObject(), robot);
    ASSERT_TRUE(Physics::raycast({-5, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.gameObject(), bodyPart);
    // Only the parent is moved. The head has to follow, so the old ray misses and one shifted by
    // 10 along z hits.
    robot->transform().setPosition({0, 0, 10});
    EXPECT_FALSE(Physics::raycast({-5, 2, 0}, {1, 0, 0}, &hit)) << "moved away through its transform";
    ASSERT_TRUE(Physics::raycast({-5, 2, 10}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.gameObject(), head);
    Bounds b = head->getComponent<SphereCollider>()->bounds();
    EXPECT_NEAR(b.center.z, 10.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
}

// Bounds are aligned with the world axes, so scale and rotation both change the extents. The size
// (2, 1, 1) scaled by (1, 2, 1) gives (2, 2, 1). A quarter turn about y swaps x and z to (1, 2,
// 2), and half of that is (0.5, 1, 1).
TEST(PhysicsQuery, ColliderBoundsFollowScaleAndRotation) {
    World w;
    GameObject* o = box("Box", {1, 2, 3}, {2, 1, 1});
    o->transform().setLocalScale({1, 2, 1});
    o->transform().setEulerAngles({0, 90, 0});
    Bounds b = o->getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    GameObject* cap = GameObject::create("Capsule");
    auto* cc = cap->addComponent<CapsuleCollider>();
    // Direction 2 lays the capsule along z. Its height counts the round ends, so a height of 3
    // gives an extent of 1.5 and a ray coming from -z meets the tip at -1.5.
    cc->setDirection(2);
    cc->setHeight(3);
    cc->setRadius(0.5f);
    Bounds cb = cc->bounds();
    EXPECT_NEAR(cb.extents.z, 1.5f, 1e-4f);
    EXPECT_NEAR(cb.extents.x, 0.5f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, -5}, {0, 0, 1}, &hit));
    EXPECT_NEAR(hit.point.z, -1.5f, 0.01f);
}

// Queries between moves in one frame, as every enemy's vision scan runs after some other
// enemy walked: each query sees every move made before it, however the collider got moved.
TEST(PhysicsQuery, SeesEveryMoveMadeBeforeItInTheSameFrame) {
    World w;
    GameObject* wall = box("Wall", {0, 0, 0}, {1, 1, 1});
    GameObject* walker = GameObject::create("Walker");
    // The walker has a body but no collider of its own; what the queries find of it is the arm,
    // and later the loose box.
    walker->addComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* arm = box("Arm", {0, 0, 0}, {1, 1, 1});
    arm->transform().setParent(&walker->transform(), false);
    arm->transform().setLocalPosition({0, 0, 2});
    // Starts far from the other objects so that it cannot turn up in the queries before it is
    // attached to the walker.
    GameObject* loose = box("Loose", {0, 0, 40}, {1, 1, 1});
    steps(w, 2);
    auto& pw = detail::PhysicsWorld::of();
    // The small radius of 0.2 makes the point asked about matter: a box one unit wide is found
    // only near where it really is.
    auto at = [](glm::vec3 p) {
        std::vector<std::string> out;
        for (Collider* c : Physics::overlapSphere(p, 0.2f)) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    using Names = std::vector<std::string>;
    // Nothing moved since the step: the query syncs nothing.
    const uint64_t idle = pw.idleSyncs();
    EXPECT_EQ(at({0, 0, 0}), Names{"Wall"});
    // The count was read after the steps and before the query, so a rise of exactly one shows that
    // this query found nothing to bring up to date.
    EXPECT_EQ(pw.idleSyncs(), idle + 1);

    wall->transform().setPosition({10, 0, 0});
    EXPECT_EQ(at({10, 0, 0}), Names{"Wall"}) << "a static collider moved through its transform";
    EXPECT_TRUE(at({0, 0, 0}).empty());
    // The second overlap came after the wall was already up to date, so the figure must still be
    // that of the sync that moved the wall.
    EXPECT_EQ(pw.lastSyncEntries(), 1u) << "only the wall was brought up to date";

    walker->transform().setPosition({20, 0, 0});
    EXPECT_EQ(at({20, 0, 2}), Names{"Arm"}) << "a body's child collider moved with its body";
    // A quarter turn about y carries the arm's local offset (0, 0, 2) to (2, 0, 0), so with the
    // walker at x = 20 the arm is now at x = 22.
    walker->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_EQ(at({22, 0, 0}), Names{"Arm"}) << "turned by its body in the same frame";

    // The walker is still turned, so the local offset (0, 0, -2) becomes (-2, 0, 0) and the box
    // lands at x = 18, opposite the arm.
    loose->transform().setParent(&walker->transform(), false);
    loose->transform().setLocalPosition({0, 0, -2});
    EXPECT_EQ(at({18, 0, 0}), Names{"Loose"}) << "a collider moved under a body joins it";
    EXPECT_EQ(loose->getComponent<Collider>()->attachedRigidbody(), walker->getComponent<Rigidbody>());

    // Scaling by 10 stretches the wall, centred at x = 10, to the range from 5 to 15. The point at
    // 14 was outside before, when the wall ended at 10.5.
    wall->transform().setLocalScale({10, 1, 1});
    EXPECT_EQ(at({14, 0, 0}), Names{"Wall"}) << "a scaled collider";

    wall->setActive(false);
    EXPECT_TRUE(at({10, 0, 0}).empty()) << "a deactivated collider";
    wall->setActive(true);
    // Coming back and moving happen with no query between them, so the next one has to take in
    // both changes together.
    wall->transform().setPosition({-10, 0, 0});
    EXPECT_EQ(at({-10, 0, 0}), Names{"Wall"}) << "moved after coming back";

    // Moves of the transforms the step writes back are no teleports: a falling ball keeps
    // falling where it is, and a query after the step finds it there.
    GameObject* fall = ball("Ball", {50, 10, 0}, 0.5f);
    steps(w, 10);
    // The height is read from the transform after the steps, so the query checks that the
    // transform and the physics agree on where the ball is.
    const float y = fall->transform().position().y;
    EXPECT_LT(y, 10.0f);
    EXPECT_EQ(at({50, y, 0}), Names{"Ball"});
    fall->transform().setPosition({60, 10, 0});
    EXPECT_EQ(at({60, 10, 0}), Names{"Ball"}) << "a dynamic body teleported through its transform";
}

// The broadphase walk lets through only objects holding a layer of the mask: a body holds the
// layers of all its colliders, and a layer changed after the body was built counts at once.
TEST(PhysicsQuery, LayerMasksReachTheCollidersOfBodiesAndFollowLayerChanges) {
    World w;
    GameObject* robot = GameObject::create("Robot");
    // One body carries three colliders on two layers, so a query for either layer has to reach the
    // body and then choose among its colliders.
    robot->addComponent<Rigidbody>()->setIsKinematic(true);
    auto part = [&](const char* name, glm::vec3 at, int layer, bool trigger) {
        GameObject* o = box(name, {0, 0, 0}, {1, 1, 1}, trigger);
        // The box is made first, then attached to the robot and only then given its layer, so both
        // the body and the layer change after the collider exists.
        o->transform().setParent(&robot->transform(), false);
        o->transform().setLocalPosition(at);
        o->setLayer(layer);
        return o;
    };
    part("Legs", {0, 0, 0}, 8, false);
    GameObject* head = part("Head", {0, 1, 0}, 9, false);
    part("Sense", {0, 0.5f, 0}, 9, true);
    steps(w, 1);
    std::vector<Collider*> found;
    // Fills the shared list through the overload that takes one, and compares the number found
    // with the overload that returns a new list. The names are sorted before they are compared.
    auto names = [&](int mask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        Physics::overlapSphere({0, 0.5f, 0}, 2.0f, found, mask, q);
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out.size(), Physics::overlapSphere({0, 0.5f, 0}, 2.0f, mask, q).size()) << "both overloads find the same";
        return out;
    };
    using Names = std::vector<std::string>;
    const auto Ignore = QueryTriggerInteraction::Ignore;
    EXPECT_EQ(names(1 << 8), Names{"Legs"});
    EXPECT_EQ(names(1 << 9), (Names{"Head", "Sense"}));
    EXPECT_EQ(names(1 << 9, Ignore), Names{"Head"});
    EXPECT_EQ(names((1 << 8) | (1 << 9), Ignore), (Names{"Head", "Legs"}));
    EXPECT_TRUE(names(1 << 10).empty());
    RaycastHit hit;
    // At y = 1 the ray is above the legs, which end at 0.5, and inside the head, which spans 0.5
    // to 1.5. The trigger touches that height too, so it is ignored here to leave the head as the
    // only answer.
    ASSERT_TRUE(Physics::raycast({-5, 1, 0}, {1, 0, 0}, &hit, 100.0f, 1 << 9, Ignore));
    EXPECT_EQ(hit.gameObject(), head);
    EXPECT_FALSE(Physics::raycast({-5, 1, 0}, {1, 0, 0}, &hit, 100.0f, 1 << 10));

    head->setLayer(10);
    EXPECT_EQ(names(1 << 10), Names{"Head"}) << "the new layer is found at once";
    // The trigger is still on layer 9, which is why this asks with triggers ignored: only then
    // must the result be empty.
    EXPECT_EQ(names(1 << 9, Ignore), Names{}) << "the old one no more";
    ASSERT_TRUE(Physics::raycast({-5, 1, 0}, {1, 0, 0}, &hit, 100.0f, 1 << 10));
    EXPECT_EQ(hit.gameObject(), head);
    EXPECT_TRUE(Physics::checkSphere({0, 1, 0}, 0.1f, 1 << 10));
    EXPECT_FALSE(Physics::checkSphere({0, 1, 0}, 0.1f, 1 << 11));

    // The caller's list keeps its memory from query to query.
    names((1 << 8) | (1 << 9) | (1 << 10));
    // The query before this found all three colliders, so the list has room for the single result
    // that follows. An unchanged data pointer shows that no new memory was taken.
    const Collider* const* kept = found.data();
    names(1 << 8);
    EXPECT_EQ(found.data(), kept);
}

// A scan for the few things on a thin layer among many on others (the player among a crowd of
// enemies) finds the same as a walk over everything, and follows objects that come, go, move
// and change layers.
TEST(PhysicsQuery, AScanOfAThinLayerInACrowdFindsWhatAWalkOverEverythingFinds) {
    World w;
    std::vector<GameObject*> crowd;
    // Lays out 8 columns and 5 rows, 3 units apart, covering x from 0 to 21 and z from 0 to 12.
    for (int i = 0; i < 40; ++i) {
        GameObject* e = box("Enemy", {static_cast<float>(i % 8) * 3.0f, 0, static_cast<float>(i / 8) * 3.0f}, {1, 2, 1});
        e->setLayer(9);
        crowd.push_back(e);
    }
    GameObject* player = ball("Player", {4, 0, 4}, 0.5f, false);
    player->setLayer(8);
    steps(w, 1);
    auto scan = [](glm::vec3 at, float radius, int mask) {
        std::vector<std::string> out;
        // The layer is written after the name, as in Player@8, so that a scan of everything can be
        // filtered by layer from the text alone.
        for (Collider* c : Physics::overlapSphere(at, radius, mask)) out.push_back(c->gameObject().name() + "@" + std::to_string(c->gameObject().layer()));
        std::sort(out.begin(), out.end());
        return out;
    };
    auto onLayer8 = [&](glm::vec3 at, float radius) {
        // Everything, filtered afterwards: what the thin-layer scan must match.
        std::vector<std::string> all = scan(at, radius, Physics::AllLayers), want;
        // The @ in the suffix matters: without it a name on layer 18 would also pass for layer 8.
        for (const auto& n : all)
            if (n.ends_with("@8")) want.push_back(n);
        // Compares the two scans here and hands back the filtered list, so callers check both that
        // the scans agree and that the answer is the right one. Two scans that were both empty
        // would otherwise agree unnoticed.
        EXPECT_EQ(scan(at, radius, 1 << 8), want);
        return want;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(onLayer8({0, 0, 0}, 200.0f), Names{"Player@8"});
    EXPECT_EQ(onLayer8({20, 0, 20}, 2.0f), Names{}) << "too far";
    // No step follows the move. The same point was empty a moment ago, so an answer kept from the
    // earlier scan would show up here.
    player->transform().setPosition({20, 0, 20});
    EXPECT_EQ(onLayer8({20, 0, 20}, 2.0f), Names{"Player@8"}) << "moved this frame";
    // This enemy stands at (15, 0, 0), well within the radius of 200. It keeps its name, so it is
    // listed as Enemy@8.
    crowd[5]->setLayer(8);
    EXPECT_EQ(onLayer8({0, 0, 0}, 200.0f), (Names{"Enemy@8", "Player@8"})) << "a layer changed";
    GameObject* second = ball("Second", {30, 0, 30}, 0.5f, false);
    second->setLayer(8);
    EXPECT_EQ(onLayer8({30, 0, 30}, 1.0f), Names{"Second@8"}) << "a body that came";
    player->setActive(false);
    EXPECT_EQ(onLayer8({20, 0, 20}, 2.0f), Names{}) << "a body that went";
    // Asks the same through checkSphere: the second ball is still there, while the deactivated
    // player must not count.
    EXPECT_TRUE(Physics::checkSphere({30, 0, 30}, 1.0f, 1 << 8));
    EXPECT_FALSE(Physics::checkSphere({20, 0, 20}, 1.0f, 1 << 8));
}

// The thin layers' lists follow a level's churn: shots coming and going every frame, members of
// other layers destroyed (which moves the physics world's entries about), objects changing
// layers, and a body whose colliders sit on two layers. Every frame a scan of each thin layer
// finds what a walk over everything finds.
TEST(PhysicsQuery, AThinLayerScanFollowsShotsThatComeAndGoAndObjectsThatChangeLayers) {
    World w;
    std::vector<GameObject*> crowd;
    // Eighty boxes in 8 columns and 10 rows, numbered so that a failed comparison shows which one
    // was lost.
    for (int i = 0; i < 80; ++i) {
        GameObject* e = box("Enemy" + std::to_string(i), {static_cast<float>(i % 8) * 3.0f, 0, static_cast<float>(i / 8) * 3.0f}, {1, 2, 1});
        e->setLayer(9);
        crowd.push_back(e);
    }
    for (int i = 0; i < 3; ++i) ball("Player" + std::to_string(i), {1.5f + 3.0f * static_cast<float>(i), 0, 1.5f}, 0.5f, false)->setLayer(8);
    GameObject* rig = GameObject::create("Rig");
    rig->transform().setPosition({10, 0, 6});
    rig->addComponent<Rigidbody>()->setIsKinematic(true);
    // The two arms hang on one kinematic body and start on layers 8 and 9, so that body belongs to
    // both layers at once.
    GameObject* arms[2];
    for (int i = 0; i < 2; ++i) {
        arms[i] = box("Arm" + std::to_string(i), {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        arms[i]->transform().setParent(&rig->transform(), false);
        arms[i]->transform().setLocalPosition({static_cast<float>(i), 0, 0});
        arms[i]->setLayer(8 + i);
    }
    auto scan = [](int mask) {
        std::vector<std::string> out;
        // The radius of 100 covers the whole layout, so the lists differ only by layer and not by
        // position.
        for (Collider* c : Physics::overlapSphere({10, 0, 6}, 100.0f, mask)) out.push_back(c->gameObject().name() + "@" + std::to_string(c->gameObject().layer()));
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<GameObject*> shots;
    size_t checked = 0;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int i = 0; i < 3; ++i) {
            GameObject* s = ball("Shot" + std::to_string(frame) + "." + std::to_string(i), {static_cast<float>(i), 1, static_cast<float>(frame % 7)}, 0.1f, false);
            s->setLayer(11);
            shots.push_back(s);
        }
        // Keeps the ten newest shots. Three are added each frame, so the count runs 3, 6, 9 and
        // then stays at 10, with the oldest destroyed first.
        while (shots.size() > 10) {
            eng::destroy(shots.front());
            shots.erase(shots.begin());
        }
        // Runs in frames 1, 6, 11 and so on, eight times in 40 frames. Erasing the pointer as well
        // keeps the layer changes below from touching a destroyed object.
        if (frame % 5 == 1) {
            eng::destroy(crowd.front());
            crowd.erase(crowd.begin());
        }
        // The index is taken modulo the current size because the crowd shrinks. Frame 2 picks
        // index 2, which is Enemy3 since Enemy0 is gone by then; frame 16 later destroys that same
        // enemy while it is on layer 8.
        if (frame % 4 == 2) crowd[static_cast<size_t>(frame) % crowd.size()]->setLayer(8);
        if (frame % 4 == 0) crowd[static_cast<size_t>(frame + 10) % crowd.size()]->setLayer(9);
        // The commas make the swap and both layer changes one statement under the if. In frame 3
        // Arm1 goes to layer 8 and Arm0 to 11; in frame 9 Arm0 returns to 8 and Arm1 goes to 9.
        if (frame % 6 == 3) std::swap(arms[0], arms[1]), arms[0]->setLayer(8), arms[1]->setLayer(frame % 12 == 3 ? 11 : 9);
        steps(w, 1);
        const std::vector<std::string> all = scan(Physics::AllLayers);
        for (int layer : {8, 11}) {
            std::vector<std::string> want;
            for (const auto& n : all)
                if (n.ends_with("@" + std::to_string(layer))) want.push_back(n);
            EXPECT_EQ(scan(1 << layer), want) << "layer " << layer;
            // Counts what was compared, since two empty lists would also be equal. The three
            // players and one arm on layer 8 give 160 over 40 frames, and the shots give 3 + 6 + 9
            // + 37 × 10 = 388, so the total passes 400 comfortably.
            checked += want.size();
        }
    }
    EXPECT_GT(checked, 400u) << "the thin layers should have held something to find";
}

// Things walked by their transforms a little every frame (agents, robots without a body) are
// found where they are after every step, whichever way they go, and nowhere else; and what they
// walk into hears of it.
TEST(PhysicsQuery, AWalkerIsFoundWhereItIsWhicheverWayItGoes) {
    struct Walk {
        const char* name;
        std::vector<glm::vec3> moves; // one a frame, repeated in turn
        int frames;
    };
    const Walk walks[] = {
        {"straight on", {{0.06f, 0, 0}}, 60},
        {"there and back", {{0.06f, 0, 0}, {0.06f, 0, 0}, {0.06f, 0, 0}, {-0.06f, 0, 0}, {-0.06f, 0, 0}, {-0.06f, 0, 0}}, 60},
        {"turning back after a long way", {{0.06f, 0, 0}}, 30},
        {"milling about", {{0.04f, 0, 0.03f}, {-0.05f, 0, 0.02f}, {0.01f, 0, -0.06f}, {0.03f, 0.01f, 0.04f}}, 60},
        {"up and to the side", {{0, 0.05f, 0.05f}}, 40},
        {"in leaps", {{1.5f, 0, 0}, {0, 0, -1.2f}}, 12},
    };
    // Runs each walk with a kinematic body and with a bare collider, because both are moved
    // through the transform and must be found equally well.
    for (bool withBody : {true, false}) {
        for (const Walk& walk : walks) {
            SCOPED_TRACE(std::string(walk.name) + (withBody ? ", a kinematic body" : ", a collider without a body"));
            World w;
            GameObject* walker = GameObject::create("Walker");
            walker->setLayer(9);
            walker->addComponent<CapsuleCollider>(); // radius 0.5, height 2, upright
            if (withBody) walker->addComponent<Rigidbody>()->setIsKinematic(true);
            steps(w, 3);
            // Tests the capsule from its current transform, so the same checks can run straight
            // after a move and again after the step.
            auto check = [&](int frame) {
                const glm::vec3 p = walker->transform().position();
                // Just inside each of its sides, and just outside.
                for (glm::vec3 side : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), glm::vec3(0, 2, 0), glm::vec3(0, -2, 0)}) {
                    // The offset of 0.45 with a radius of 0.02 stays within the side at 0.5. For
                    // the ends, 2 × 0.45 gives 0.9, within the half height of 1.
                    EXPECT_TRUE(Physics::checkSphere(p + side * 0.45f, 0.02f, 1 << 9)) << "frame " << frame << ": inside its side " << side.x << side.y << side.z;
                    // The nearest point of this sphere is at 0.6 - 0.05 = 0.55, outside the side
                    // at 0.5. For the ends it is 1.2 - 0.05 = 1.15, beyond 1. A shape left behind
                    // at an older place would be caught here.
                    EXPECT_FALSE(Physics::checkSphere(p + side * 0.6f, 0.05f, 1 << 9)) << "frame " << frame << ": outside its side " << side.x << side.y << side.z;
                }
                // Rays and sweeps along its edges, from every side.
                RaycastHit hit;
                // The direction is the offset reversed, so each ray starts about 5 units out and
                // heads for the capsule's centre, well within the limit of 10.
                for (glm::vec3 from : {glm::vec3(5, 0, 0.45f), glm::vec3(-5, 0, -0.45f), glm::vec3(0.45f, 0, 5), glm::vec3(-0.45f, 0, -5)}) {
                    EXPECT_TRUE(Physics::raycast(p + from, -from, &hit, 10.0f, 1 << 9)) << "frame " << frame << " from " << from.x << "," << from.z;
                    EXPECT_TRUE(Physics::sphereCast(p + from, 0.02f, -from, nullptr, 10.0f, 1 << 9)) << "frame " << frame;
                }
                // Comes straight down 0.45 from the axis, where the rounded top is already low, so
                // the capsule is met near its side. The null pointer is passed because only the
                // yes or no matters.
                EXPECT_TRUE(Physics::sphereCast(p + glm::vec3(0.45f, 5, 0), 0.02f, {0, -1, 0}, nullptr, 10.0f, 1 << 9)) << "frame " << frame;
                EXPECT_TRUE(Physics::raycast(p + glm::vec3(-0.45f, -5, 0), {0, 1, 0}, nullptr, 10.0f, 1 << 9)) << "frame " << frame;
            };
            for (int f = 0; f < walk.frames; ++f) {
                // The modulo repeats the list of moves for as many frames as the walk lasts. A
                // leap of 1.5 is longer than the capsule is wide, so its old and new places do not
                // overlap.
                walker->transform().setPosition(walker->transform().position() + walk.moves[static_cast<size_t>(f) % walk.moves.size()]);
                // The first check runs before the step, so the queries must take in the move
                // themselves; the second shows that the step left the walker where it was put.
                check(f);
                w.step(1.0f / 60.0f);
                check(f);
            }
            // After 30 frames the walker is 1.8 units out. It now goes back over the same ground,
            // with the frame numbers in messages running on from 30.
            if (std::string(walk.name) == "turning back after a long way")
                for (int f = 0; f < 30; ++f) {
                    walker->transform().setPosition(walker->transform().position() - glm::vec3(0.06f, 0, 0));
                    w.step(1.0f / 60.0f);
                    check(walk.frames + f);
                }
        }
    }

    // A ball resting in the way of a walking body, and one of a walking collider, is touched
    // when the walker reaches it, not before.
    for (bool withBody : {true, false}) {
        SCOPED_TRACE(withBody ? "a kinematic body" : "a collider without a body");
        World w;
        GameObject* walker = GameObject::create("Walker");
        walker->addComponent<CapsuleCollider>();
        if (withBody) walker->addComponent<Rigidbody>()->setIsKinematic(true);
        GameObject* target = ball("Ball", {3, 0, 0}, 0.5f, false);
        auto* log = target->addComponent<ContactLog>();
        steps(w, 150); // the ball falls asleep
        // Stays at -1 if the ball never hears a touch, which then fails the lower bound below.
        int touchedAt = -1;
        // Stops at the first touch, so the frame kept is that of the first contact. Sixty frames
        // cover 3.6 units, more than the 2 needed.
        for (int f = 0; f < 60 && touchedAt < 0; ++f) {
            walker->transform().setPosition(walker->transform().position() + glm::vec3(0.06f, 0, 0));
            w.step(1.0f / 60.0f);
            if (log->count("collisionEnter") > 0) touchedAt = f;
        }
        // The capsule's side reaches the ball's at x = 2, after 2 / 0.06 = 33 frames.
        EXPECT_GE(touchedAt, 31);
        // Frames count from 0, so after frame f the walker has gone (f + 1) × 0.06: 1.98 at frame
        // 32 and 2.04 at frame 33. The bounds leave about two frames on either side.
        EXPECT_LE(touchedAt, 35);
    }
}
