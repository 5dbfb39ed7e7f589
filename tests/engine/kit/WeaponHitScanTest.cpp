// The hit-scan weapon: the nearest object along the ray within range and mask, never its owner,
// at its fire rate, with a tracer that reaches exactly as far as the shot did.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Document.h"
#include "engine/core/Project.h"
#include "engine/kit/WeaponFixture.h"

using namespace eng;

namespace weapon_test {
namespace {

// Fires a hit-scan weapon from (0, 1, 0) along +z at box walls and compares the strings the
// fixture gathers in events with the objects the shots should have reached. SetUp builds on the
// base fixture's world and leaves one rifle in weapon, with a fire rate of 0 so that tests about
// other things can shoot at will. Each test then places its walls, sets range, mask, owner or
// tracer, and only then fires.
class HitScan : public WeaponWorld {
protected:
    HitScanWeapon* weapon = nullptr;
    void SetUp() override {
        WeaponWorld::SetUp();
        auto* o = GameObject::create("Rifle");
        o->transform().setPosition({0, 1, 0});
        weapon = o->addComponent<HitScanWeapon>();
        weapon->fireRate = 0.0f;
    }
};

TEST_F(HitScan, RangeAndMaskDecideWhatTheRayReaches) {
    struct Case {
        const char* name;
        float range;
        int mask;
        const char* expected; // "" for a miss
    } cases[] = {
        {"nearest in range", 50.0f, Physics::DefaultRaycastLayers, "Near"},
        {"too short", 5.0f, Physics::DefaultRaycastLayers, ""},
        {"near layer masked out", 50.0f, 1 << 0, "Far"},
        {"nothing on the mask", 50.0f, 1 << 12, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // The fixture is built again inside this case's own world, so weapon points at a fresh
        // rifle and no wall of an earlier case is in the way.
        SetUp();
        GameObject* near = wall("Near", {0, 1, 10}, {2, 2, 1});
        // Layer 9 is bit 9 of the mask, so 1 << 0 leaves this wall out and lets the ray through to
        // Far, while 1 << 12 matches neither wall. The near face lies at z 9.5, beyond the short
        // range of 5.
        near->setLayer(9);
        wall("Far", {0, 1, 20}, {2, 2, 1});
        weapon->range = c.range;
        weapon->mask = c.mask;
        RaycastHit hit;
        // A miss returns true as well: the result says that a shot was taken, and hit.collider
        // says whether it struck something.
        EXPECT_TRUE(weapon->fire(&hit));
        if (*c.expected) {
            EXPECT_EQ(events, (std::vector<std::string>{std::string("scan:") + c.expected}));
            ASSERT_NE(hit.collider, nullptr);
        } else {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(hit.collider, nullptr);
        }
    }
}

TEST_F(HitScan, TheOwnerAndTheWeaponItselfAreNeverHit) {
    GameObject* robot = wall("Robot", {0, 1, 2}, {2, 2, 1}, "Player");
    GameObject* barrel = wall("Barrel", {0, 1, 4}, {0.5f, 0.5f, 1});
    // As a child of the weapon the barrel counts as part of it. Its face at z 3.5 and the robot's
    // at 1.5 both come before the target's at 11.5, so either would be hit first if it were not
    // left out.
    barrel->transform().setParent(&weapon->transform());
    wall("Target", {0, 1, 12}, {2, 2, 1});
    weapon->owner = Ref<GameObject>(robot);
    EXPECT_TRUE(weapon->fire());
    EXPECT_EQ(events, (std::vector<std::string>{"scan:Target"}));
}

TEST_F(HitScan, FireRateAndAmmunition) {
    wall("Target", {0, 1, 12}, {2, 2, 1});
    weapon->fireRate = 2.0f;
    weapon->ammunition = 2;
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(weapon->fire());
    // Two shots a second means 0.5 s between them, and no time has passed since the first.
    EXPECT_FALSE(weapon->fire());
    // 31 steps of 1/60 s are 0.517 s, just over the interval.
    for (int i = 0; i < 31; ++i) world.step(1.0f / 60.0f);
    EXPECT_TRUE(weapon->fire());
    for (int i = 0; i < 31; ++i) world.step(1.0f / 60.0f);
    EXPECT_FALSE(weapon->fire()) << "out of rounds";
    // Four calls, two events: a refused shot casts no ray that reports anything.
    EXPECT_EQ(events.size(), 2u);
}

// A content folder of its own with a one-box tracer prefab; the real one is put back after.
class TracerContent {
public:
    // The old folder is saved before the switch. mkdtemp writes the final name over the X's in
    // place, which is why it gets the string's own writable buffer.
    TracerContent() : saved_(Project::contentDir()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "weapon-tracer-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(dir_ / "prefabs");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(dir_ / "prefabs" / "WeaponTestTracer.json")
            << R"({"root": {"name": "Tracer", "scale": [0.05, 0.05, 1], "components": [{"type": "MeshRenderer", "primitive": "Box"}]}})";
        Project::setContentDir(dir_);
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests get their content
    // folder back.
    ~TracerContent() {
        Project::setContentDir(saved_);
        // With an error code remove_all reports a failure instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path saved_, dir_;
};

TEST_F(HitScan, TracerReachesTheHitOrTheFullRangeAndFades) {
    TracerContent content;
    weapon->tracerEffect = Prefab("prefabs/WeaponTestTracer");
    weapon->tracerTime = 0.05f;
    weapon->range = 40.0f;
    // Looked up by name each time, since a kept pointer would dangle once the tracer is gone.
    auto tracer = [] { return GameObject::find("Tracer"); };
    ASSERT_TRUE(weapon->fire());
    ASSERT_NE(tracer(), nullptr);
    EXPECT_NEAR(tracer()->transform().localScale().z, 40.0f, 1e-3f) << "a miss draws the whole range";
    // The box is centred on its origin, so 40 m from the rifle at z 0 puts its middle at 20.
    EXPECT_NEAR(tracer()->transform().position().z, 20.0f, 1e-3f);
    // Five steps are 0.083 s, past the tracer time of 0.05 s.
    for (int i = 0; i < 5; ++i) world.step(1.0f / 60.0f);
    EXPECT_EQ(tracer(), nullptr);

    // Half the depth of 1 off the centre at 10.5 puts the face at z 10.
    wall("Target", {0, 1, 10.5f}, {2, 2, 1});
    ASSERT_TRUE(weapon->fire());
    ASSERT_NE(tracer(), nullptr);
    EXPECT_NEAR(tracer()->transform().localScale().z, 10.0f, 1e-3f) << "a hit draws to the target's face";
}

} // namespace
} // namespace weapon_test
