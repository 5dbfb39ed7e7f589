#include "engine/core/Document.h"
#include "engine/physics/PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace {

std::vector<std::string> namesFound(glm::vec3 at, int mask) {
    std::vector<std::string> out;
    for (Collider* c : Physics::overlapSphere(at, 1.0f, mask)) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
}

// Counts the layer changes told to the physics, passing each on to it.
struct LayerChangesTold {
    static inline int count = 0;
    static inline void (*physics)(GameObject&) = nullptr;
    static void tell(GameObject& o) {
        ++count;
        if (physics) physics(o);
    }
    LayerChangesTold() {
        count = 0;
        physics = GameObject::layerChanged;
        GameObject::layerChanged = &tell;
    }
    ~LayerChangesTold() { GameObject::layerChanged = physics; }
};

} // namespace

// A shot made in the middle of a fight is built with its layer before its collider: the
// physics must find it on that layer without being told that a layer changed, and telling it
// (which makes it read every collider's layer again) is kept for objects whose components hold
// the layer already.
TEST(PhysicsLayer, AnObjectMadeWithItsLayerIsFoundThereAndOnlyALayerChangeOfAnObjectWithComponentsIsCounted) {
    World w;
    GameObject* wall = box("Wall", {0, 0, 0}, {1, 1, 1});
    wall->setLayer(9);
    GameObject* shot = ball("Shot", {10, 0, 0}, 0.2f, false);
    shot->setLayer(11);
    steps(w, 1);
    ASSERT_EQ(namesFound({10, 0, 0}, 1 << 11), std::vector<std::string>{"Shot"});

    // Made from a copy, as a pool or a gun makes its shots: no layer change reaches the physics,
    // and the copy is found on its layer and not on the default one.
    LayerChangesTold told; // after the physics world is made: it installs its own hook
    GameObject* copy = instantiate(*shot, glm::vec3(20, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    GameObject* bare = GameObject::create("Marker");
    bare->setLayer(12);
    EXPECT_EQ(told.count, 0) << "objects being built or without components changed no layer anyone keeps";
    EXPECT_EQ(namesFound({20, 0, 0}, 1 << 11), std::vector<std::string>{"Shot(Clone)"});
    EXPECT_TRUE(namesFound({20, 0, 0}, 1 << 0).empty());

    // A collider added to an object that was given its layer before takes that layer.
    bare->transform().setPosition({30, 0, 0});
    bare->addComponent<SphereCollider>()->setRadius(0.5f);
    EXPECT_EQ(namesFound({30, 0, 0}, 1 << 12), std::vector<std::string>{"Marker"});

    // Objects with colliders that move to another layer are counted and followed at once; the
    // same layer again is no change.
    wall->setLayer(9);
    EXPECT_EQ(told.count, 0);
    copy->setLayer(10);
    wall->setLayer(10);
    EXPECT_EQ(told.count, 2);
    EXPECT_TRUE(namesFound({20, 0, 0}, 1 << 11).empty());
    EXPECT_EQ(namesFound({20, 0, 0}, 1 << 10), std::vector<std::string>{"Shot(Clone)"});
    EXPECT_EQ(namesFound({0, 0, 0}, 1 << 10), std::vector<std::string>{"Wall"});
    EXPECT_TRUE(namesFound({0, 0, 0}, 1 << 9).empty());
}
