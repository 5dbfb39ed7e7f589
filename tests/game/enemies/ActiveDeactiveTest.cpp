// The visibility note some enemies carry: one log line each time the object comes into or
// leaves the view of the cameras.
#include "EnemyRig.h"
#include "game/enemies/ActiveDeactive.h"

namespace game::test {
namespace {

class Visibility : public EnemyArena {};

TEST_F(Visibility, WritesVisibleAndInvisibleOnceForEachChange) {
    // The arena's camera stands at (9, 5, -9) looking toward the middle.
    eng::GameObject* o = eng::GameObject::create("Watched");
    o->transform().setPosition({0.0f, 1.0f, 0.0f});
    eng::LogCapture log;
    auto* note = o->addComponent<ActiveDeactive>();
    frames(3);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(log.count("Visible"), 1);
    o->transform().setPosition({20.0f, 1.0f, -30.0f}); // behind the camera
    frames(3);
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(log.count("Invisible"), 1);
    o->transform().setPosition({0.0f, 1.0f, 2.0f});
    frames(3);
    EXPECT_EQ(log.count("Visible"), 2);
    o->setActive(false);
    EXPECT_EQ(log.count("Invisible"), 2) << "put away, it is seen no more";
}

} // namespace
} // namespace game::test
