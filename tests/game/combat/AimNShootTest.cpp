// The robot's gun: the aim toggle with its view switch and zoom sound, the up-down bend and
// the sideways turn, the crosshair colour, the bullet count and its stored value, bullets and
// their impact effects from the pool "VBullet", the ammunition label, the hands on the gun,
// and the input feeder.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Project.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kit/FollowCamera.h"
#include "engine/kit/ObjectPool.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/AimingLink.h"
#include "game/combat/Bullet.h"
#include "game/combat/BulletPool.h"
#include "game/combat/BulletsTracker.h"
#include "game/combat/DamageReceiver.h"
#include "game/combat/IKControl.h"
#include "game/combat/aimNshoot.h"
#include "game/combat/aimNshootInput.h"
#include "game/player/TutorialLink.h"

namespace game::test {

// Counts the tutorial steps the gun starts.
class AimTutorial : public eng::Behaviour {
    RS_COMPONENT(AimTutorial, eng::Behaviour)
public:
    // SetUp's finder hands this object out as a plain eng::Component, which declares none of these
    // steps, so the strings here tie each step's name to its counter. Renaming a method is
    // harmless; changing a string breaks that tie.
    static void reflect(eng::Reflector<AimTutorial>& r) {
        r.method("EnableTouchpad", &AimTutorial::EnableTouchpad)
            .method("EnableRobotShootBtn", &AimTutorial::EnableRobotShootBtn)
            .method("EnableRobotTransformationBtn", &AimTutorial::EnableRobotTransformationBtn);
    }
    // Counts rather than flags, because the tutorial test tells a step started once on entering
    // aim (touchpad stays at 1) from one started again each frame (shootBtn reaches 2 after two
    // frames of sideways input).
    int touchpad = 0, shootBtn = 0, transformBtn = 0;
    void EnableTouchpad() { ++touchpad; }
    void EnableRobotShootBtn() { ++shootBtn; }
    void EnableRobotTransformationBtn() { ++transformBtn; }
};
RS_REGISTER_COMPONENT(AimTutorial)

namespace {

// Layer numbers, not bit masks: setLayer takes them as they are, while a mask needs 1 << n. The
// gun's mask in build is therefore 512 | 1024, and a wall on layer 3 falls outside it.
constexpr int kEnemyLayer = 9;
constexpr int kWallLayer = 10;
// Pools are looked up by prefab, so the counters below see the gun's bullets only because build
// gives the gun this same path.
const char* kBulletPrefab = "prefabs/RobotBullet";
const char* kImpactPrefab = "prefabs/BulletImpact";
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: 30 degrees apart gives cos 15 = 0.966, and back to 30. The absolute value is needed
// because q and -q are the same rotation, and the cap at 1 keeps a rounding excess from making
// acos return NaN.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// The robot facing +z with its gun: the aiming ray and the muzzle at 1.5 m, a camera with a
// follow camera, the view objects and a crosshair image, as a scene gives them.
class AimRig : public ::testing::Test {
protected:
    eng::World world;
    // Plain pointers that stay null until build fills them. Tests that loop over a table call
    // build again in each round's own world, so nothing read from these pointers may be carried
    // from one round to the next.
    eng::GameObject *robot = nullptr, *spine = nullptr, *mount = nullptr, *rayPoint = nullptr, *muzzle = nullptr;
    eng::GameObject *gunModel = nullptr, *fps = nullptr, *tps = nullptr, *crossObject = nullptr, *camera = nullptr, *focus = nullptr;
    eng::FollowCamera* follow = nullptr;
    eng::Image* cross = nullptr;
    eng::AudioSource* source = nullptr;
    eng::Animator* animator = nullptr;
    aimNshoot* gun = nullptr;
    // Left null unless a test creates one, in which case the finder answers null. The finder reads
    // this member when it is called, so a test may set it after SetUp has run.
    AimTutorial* tutorial = nullptr;

    void SetUp() override {
        // Input state, the stored bullet count and the finder are reached through static or free
        // functions and so outlast a fixture. They are cleared on both sides of a test, so that a
        // held button or a leftover count can't decide the next one.
        eng::Input::reset();
        eng::Project::addTag("Bullet"); // the robot's bullets carry it (traffic blows up when one hits)
        eng::SettingsStore::deleteKey("Bullets");
        setTutorialControllerFinder([this]() -> eng::Component* { return tutorial; });
    }
    void TearDown() override {
        // The finder's lambda holds this fixture's address, so it has to be replaced before the
        // fixture is gone.
        setTutorialControllerFinder({});
        eng::Input::reset();
        eng::SettingsStore::deleteKey("Bullets");
    }

    // Builds the robot inactive, lets `configure` set the gun, then activates it.
    void build(bool infinite, const std::function<void(aimNshoot&)>& configure = {}) {
        robot = eng::GameObject::create("Robot");
        // The gun acts on its fields when it is activated: it points the follow camera at the
        // focus and takes its bullet count from the store. Adding it to an active robot would run
        // that work with the fields still empty.
        robot->setActive(false);
        animator = robot->addComponent<eng::Animator>();
        animator->controllerName = "Robot";
        source = robot->addComponent<eng::AudioSource>();
        spine = eng::GameObject::create("MiddleSpine", robot);
        spine->transform().setLocalPosition({0.0f, 1.2f, 0.0f});
        gunModel = eng::GameObject::create("Gun", spine);
        // Gun model, FPS view and crosshair start hidden and TPS starts shown, which is the state
        // outside aiming. A test can then see each of them change when the aim is toggled.
        gunModel->setActive(false);
        mount = eng::GameObject::create("CameraPosition", robot);
        mount->transform().setLocalPosition({0.8f, 2.5f, -2.0f});
        rayPoint = eng::GameObject::create("RaycastPoint", robot);
        rayPoint->transform().setLocalPosition({0.0f, 1.5f, 0.0f});
        muzzle = eng::GameObject::create("Muzzle", robot);
        // Level with the ray point and 0.6 m ahead of it on the same line, so a target straight
        // ahead leaves the muzzle pointing along +z.
        muzzle->transform().setLocalPosition({0.0f, 1.5f, 0.6f});
        focus = eng::GameObject::create("TPSCameraPosition", robot);
        fps = eng::GameObject::create("FPS");
        fps->setActive(false);
        tps = eng::GameObject::create("TPS");
        crossObject = eng::GameObject::create("Crosshair");
        cross = crossObject->addComponent<eng::Image>();
        crossObject->setActive(false);
        camera = eng::GameObject::create("Camera");
        // The camera has no parent here, so leaving aim must bring it back to none. The put-away
        // test gives it a group to cover the other case.
        camera->transform().setPosition({0.0f, 4.0f, -8.0f});
        follow = camera->addComponent<eng::FollowCamera>();
        // A starting target that differs from the focus object: after activation the target tells
        // whether the gun moved it to the focus or, having no focus, left it alone.
        follow->target = eng::Ref<eng::GameObject>(robot);

        gun = robot->addComponent<aimNshoot>();
        aimNshoot::AimInfo& a = gun->aimInfo;
        a.CameraPosition = eng::Ref<eng::GameObject>(mount);
        a.Gun = eng::Ref<eng::GameObject>(gunModel);
        aimNshoot::ShootInfo& s = gun->shootInfo;
        s.FPS = eng::Ref<eng::GameObject>(fps);
        s.RaycastPoint = eng::Ref<eng::GameObject>(rayPoint);
        s.Mask = (1 << kEnemyLayer) | (1 << kWallLayer);
        s.Crosshair = eng::Ref<eng::GameObject>(crossObject);
        s.InfiniteBullets = infinite;
        s.Bullet = eng::Prefab(kBulletPrefab);
        s.SpawnPosition = eng::Ref<eng::GameObject>(muzzle);
        s.DamageAmount = 30.0f;
        gun->upDownLook.MiddleSpine = eng::Ref<eng::GameObject>(spine);
        gun->tpsCamera.TPSCameraPosition = eng::Ref<eng::GameObject>(focus);
        gun->_TPS = eng::Ref<eng::GameObject>(tps);
        gun->_anim = eng::Ref<eng::Animator>(animator);
        gun->_cam = eng::Ref<eng::FollowCamera>(follow);
        gun->source = eng::Ref<eng::AudioSource>(source);
        // The zoom needs a clip name for the voice counts to mean anything; the first test expects
        // one voice on entering aim.
        gun->Zoom = "whoosh";
        // Runs after the defaults above, so a test can override or clear any of them, and before
        // activation, so the gun starts with the changed values.
        if (configure) configure(*gun);
        robot->setActive(true);
        frame();
    }

    // Steps the newest world: a case of a table may run on a world of its own.
    void frame(float dt = 1.0f / 60.0f) { eng::World::current().step(dt); }
    // Turns a time into whole 1/60 s frames: 0.6 s is 36 of them. The added half rounds to the
    // nearest count, so that a product just under a whole number doesn't lose a frame to
    // truncation.
    void run(float seconds) {
        const int n = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i) frame();
    }
    // One press of the aim button as the feeder would report it, and the frame that uses it.
    void toggleAim() {
        // Aim stands for a held button. The second frame runs with it released, so that the next
        // call is a new press and switches back.
        gun->inputValue.Aim = true;
        frame();
        gun->inputValue.Aim = false;
        frame();
    }
    // A fire press that a physics step picks up: exactly one shot when there are bullets.
    void fire() {
        // Sets the shot flag directly and keeps the button up, so that the button can't ask for a
        // second shot. The frame is longer than the usual 1/60 s so that a physics step falls
        // inside it; with a shorter one the press could still be waiting when the test looks.
        gun->inputValue.Fire = false;
        gun->isShooting = true;
        frame(0.025f);
    }
    // The box is centred on the height of the ray and the muzzle and is 1 m deep, so its near face
    // is half a metre closer than z: a wall at 10 is met at 9.5. Layer and tag are separate
    // because the gun's mask looks at the first and the crosshair's red also needs the second.
    eng::GameObject* wall(const char* name, float z, int layer, const char* tag = "") {
        eng::GameObject* o = eng::GameObject::create(name);
        o->setLayer(layer);
        o->setTag(tag);
        o->transform().setPosition({0.0f, 1.5f, z});
        o->addComponent<eng::BoxCollider>()->setSize({4.0f, 4.0f, 1.0f});
        return o;
    }
    // Counts only voices owned by the robot, so a sound from another object doesn't disturb the
    // zoom checks.
    int voices() const { return static_cast<int>(eng::AudioMixer::get().activeVoicesOwnedBy(robot->id())); }
    static int liveBullets() { return eng::ObjectPool::countActive(vbullet::poolFor(eng::Prefab(kBulletPrefab))); }
    static int idleBullets() { return eng::ObjectPool::countInactive(vbullet::poolFor(eng::Prefab(kBulletPrefab))); }
    // Counts pooled effects only. An impact created outside the pool leaves this at 0, and that is
    // how the wall test tells the two kinds apart.
    static int liveImpacts() { return eng::ObjectPool::countActive(vbullet::poolFor(eng::Prefab(kImpactPrefab))); }
};

TEST_F(AimRig, TheAimButtonTogglesTheViewAndOnlyEnteringPlaysTheZoom) {
    build(true);
    EXPECT_EQ(follow->target.get(), focus); // focused on activation
    EXPECT_TRUE(tps->activeSelf());
    EXPECT_FALSE(fps->activeSelf());
    EXPECT_EQ(voices(), 0);

    toggleAim();
    EXPECT_TRUE(gun->isAiming);
    EXPECT_TRUE(aimNshoot::Aiming());
    EXPECT_TRUE(robotIsAiming()); // the on-foot controller hears it
    EXPECT_TRUE(animator->getBool("Aim"));
    EXPECT_TRUE(fps->activeSelf());
    EXPECT_FALSE(tps->activeSelf());
    EXPECT_TRUE(gunModel->activeSelf());
    // While aiming, the camera hangs on the mount with no offset of its own, so it moves with the
    // robot and takes the mount's bend. The follow camera must stop meanwhile, or both would move
    // it.
    EXPECT_EQ(camera->transform().parent(), &mount->transform());
    expectNear(camera->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_LT(angleBetween(camera->transform().rotation(), mount->transform().rotation()), 0.01f);
    EXPECT_FALSE(follow->following);
    EXPECT_EQ(voices(), 1);

    // Lets the entering sound end first. Otherwise the count after leaving could not tell an old
    // voice from a new one.
    run(1.0f); // the whoosh is over
    ASSERT_EQ(voices(), 0);
    toggleAim();
    EXPECT_FALSE(gun->isAiming);
    EXPECT_FALSE(robotIsAiming());
    EXPECT_FALSE(animator->getBool("Aim"));
    EXPECT_TRUE(tps->activeSelf());
    EXPECT_FALSE(fps->activeSelf());
    EXPECT_FALSE(gunModel->activeSelf());
    EXPECT_EQ(camera->transform().parent(), nullptr);
    EXPECT_TRUE(follow->following);
    EXPECT_EQ(voices(), 0); // leaving is silent
}

TEST_F(AimRig, PutAwayWhileAimingTheRobotLetsTheCameraGoHomeAndTakesItBack) {
    build(true);
    // Gives the camera a parent of its own, so the test can see that the gun remembers where the
    // camera came from and doesn't just detach it.
    eng::GameObject* cameras = eng::GameObject::create("PlayerCameras");
    camera->transform().setParent(&cameras->transform());
    toggleAim();
    ASSERT_EQ(camera->transform().parent(), &mount->transform());
    // The camera is a child of the robot's mount at this moment and would be switched off along
    // with the robot. The gun has to hand it back during the deactivation, with no frame in
    // between.
    robot->setActive(false);
    EXPECT_EQ(camera->transform().parent(), &cameras->transform()); // back in its group
    // Only the parent changes: the camera keeps its place in the world, still at the mount, so the
    // picture doesn't jump.
    EXPECT_NEAR(glm::length(camera->transform().position() - mount->transform().position()), 0.0f, 1e-4f);
    EXPECT_TRUE(camera->activeInHierarchy());
    EXPECT_TRUE(follow->following);
    robot->setActive(true);
    frame();
    EXPECT_TRUE(gun->isAiming); // aiming survives the deactivation
    EXPECT_EQ(camera->transform().parent(), &mount->transform());
    toggleAim();
    // The original group is still known after a second borrowing, so the return in between did not
    // lose or replace it.
    EXPECT_EQ(camera->transform().parent(), &cameras->transform());
    EXPECT_TRUE(follow->following);
}

TEST_F(AimRig, WithoutAFocusTheFollowCameraKeepsItsTarget) {
    build(true, [](aimNshoot& g) { g.tpsCamera.TPSCameraPosition = {}; });
    EXPECT_EQ(follow->target.get(), robot);
}

TEST_F(AimRig, TheBendStaysWithinItsLimitsHoweverLongThePadIsHeld) {
    struct Case {
        float input;
        bool inverse;
        float expectedY;
    };
    // The inverse flag turns the camera's bend and not Y itself: with input 1 both settings end at
    // Y = 30, but the mount gets -30 with the flag and +30 without. Input -1 pushes against the
    // lower limit, where Y stays at 0.
    const Case cases[] = {{1.0f, true, 30.0f}, {-1.0f, true, 0.0f}, {1.0f, false, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << c.input << " inverse " << c.inverse);
        // Becomes the current world, which is the one frame steps, and lasts for this round only.
        // The fixture's own world stays untouched underneath.
        eng::World fresh; // each case on its own world
        build(true, [&](aimNshoot& g) { g.upDownLook.useInverseCamRotation = c.inverse; });
        toggleAim();
        gun->inputValue.TouchPadMouseY = c.input;
        float lowest = 1e9f, highest = -1e9f;
        // Thirty seconds of held input, with the extremes taken in every frame, so that a brief
        // overshoot is caught as well as a wrong final value.
        for (int i = 0; i < 60 * 30; ++i) {
            frame();
            lowest = std::min(lowest, gun->Y);
            highest = std::max(highest, gun->Y);
        }
        EXPECT_GE(lowest, 0.0f);
        EXPECT_LE(highest, 30.0f);
        EXPECT_FLOAT_EQ(gun->Y, c.expectedY);
        const aimNshoot::UpDownLook& u = gun->upDownLook;
        // The bend is added to the offset angles before the conversion to a rotation. Multiplying
        // two separate rotations would in general give another pose.
        const glm::quat spineWanted = eng::math::eulerToQuat(glm::vec3(0.0f, c.expectedY, 0.0f) + u.AimVector);
        EXPECT_LT(angleBetween(spine->transform().localRotation(), spineWanted), 0.01f);
        const float sign = c.inverse ? -1.0f : 1.0f;
        const glm::quat camWanted = eng::math::eulerToQuat(glm::vec3(0.0f, sign * c.expectedY, 0.0f) + u.CameraOffset);
        EXPECT_LT(angleBetween(mount->transform().localRotation(), camWanted), 0.01f);
    }
}

TEST_F(AimRig, TheBendIsOnlyWhileAimingAndTheSpineGetsItsOwnPoseBack) {
    build(true);
    // A pose other than the identity, so that giving the spine its own pose back can be told from
    // merely resetting it to zero.
    const glm::quat own = eng::math::eulerToQuat({5.0f, 0.0f, 0.0f});
    spine->transform().setLocalRotation(own);
    // Held to the end of the test, also while leaving aim, so the spine must get its pose back
    // although the pad still asks for a bend.
    gun->inputValue.TouchPadMouseY = 1.0f;
    run(1.0f);
    EXPECT_EQ(gun->Y, 0.0f); // not aiming: no bend
    EXPECT_LT(angleBetween(spine->transform().localRotation(), own), 0.01f);
    toggleAim();
    run(2.0f);
    EXPECT_GT(gun->Y, 0.0f);
    EXPECT_GT(angleBetween(spine->transform().localRotation(), own), 1.0f);
    toggleAim();
    EXPECT_LT(angleBetween(spine->transform().localRotation(), own), 0.01f);
}

TEST_F(AimRig, SidewaysTurnFollowsTheSmoothedInputPerFrame) {
    build(true);
    toggleAim();
    const float yaw0 = robot->transform().localEulerAngles().y;
    gun->inputValue.TouchPadMouseX = 1.0f;
    frame();
    // mouseX moves 1/60 * 0.5 of the way to 1; one frame turns by that many degrees.
    const float expected = 1.0f / 120.0f;
    EXPECT_NEAR(gun->mouseX, expected, 1e-6f);
    EXPECT_NEAR(robot->transform().localEulerAngles().y - yaw0, expected, 1e-4f);
    expectNear(gun->SidewayRotationAngle, robot->transform().localEulerAngles(), 1e-3f);
    run(10.0f);
    // A lower bound only. The turn per frame keeps growing from 1/120 of a degree towards the
    // input's 1, so the angle adds up much faster than the first frame suggests.
    EXPECT_GT(robot->transform().localEulerAngles().y - yaw0, 5.0f);
}

TEST_F(AimRig, SidewaysTurnOutsideAimingOnlyWithSwipe) {
    // The gun never aims here, so the swipe setting alone decides. One comparison covers both
    // rounds: the turn must pass 0.1 degrees with swipe and stay below it without.
    for (bool swipe : {false, true}) {
        SCOPED_TRACE(swipe);
        eng::World fresh;
        build(true, [&](aimNshoot& g) { g.UseSwipe = swipe; });
        gun->inputValue.TouchPadMouseX = 1.0f;
        run(2.0f);
        EXPECT_EQ(robot->transform().localEulerAngles().y > 0.1f, swipe);
    }
}

TEST_F(AimRig, TheCrosshairIsRedOnlyOverAnEnemyWithinReach) {
    struct Case {
        const char* what;
        float z;
        int layer;
        const char* tag;
        glm::vec4 colour;
    };
    // The ray is 100 long and sees layers 9 and 10. Each white row breaks one condition for red:
    // the tag, the distance, the layer, or having a target at all. Layer -1 means that no wall is
    // built.
    const Case cases[] = {
        {"enemy at 50", 50.0f, kEnemyLayer, "Enemy", kRed},
        {"untagged at 50", 50.0f, kEnemyLayer, "", kWhite},
        {"enemy at 150, past the ray", 150.0f, kEnemyLayer, "Enemy", kWhite},
        {"enemy off the mask", 50.0f, 3, "Enemy", kWhite},
        {"nothing", 0.0f, -1, "", kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World fresh;
        if (c.layer >= 0) wall("Target", c.z, c.layer, c.tag);
        build(true);
        cross->color = {0.0f, 1.0f, 0.0f, 1.0f}; // neither colour, to see it being set
        EXPECT_FALSE(crossObject->activeSelf());
        toggleAim();
        // The colour and the aim point are read after a frame with a physics step, as with the
        // shots.
        frame(0.025f);
        EXPECT_TRUE(crossObject->activeSelf());
        EXPECT_EQ(cross->color, c.colour);
        // The muzzle is turned toward the aim point.
        const glm::vec3 toAim = glm::normalize(gun->aimPoint() - muzzle->transform().position());
        expectNear(muzzle->transform().forward(), toAim);
        // Aiming past everything: the point is the ray's full length ahead.
        if (c.layer < 0) expectNear(gun->aimPoint(), rayPoint->transform().position() + glm::vec3(0.0f, 0.0f, 100.0f));
        toggleAim();
        frame(0.025f);
        EXPECT_FALSE(crossObject->activeSelf());
    }
}

TEST_F(AimRig, WithoutStoredBulletsTheRobotCannotShootButStillAims) {
    // An enemy within reach that would turn the crosshair red if the gun still updated it, so the
    // unchanged green at the end means something.
    wall("Enemy", 20.0f, kEnemyLayer, "Enemy");
    build(false);
    EXPECT_EQ(gun->shootInfo.CurrentBullets, 0);
    EXPECT_EQ(aimNshoot::CurrentBullets(), 0);
    cross->color = {0.0f, 1.0f, 0.0f, 1.0f};
    toggleAim();
    // Goes through the button rather than fire(), because the animator's flag follows the button
    // even when there is nothing to shoot.
    gun->inputValue.Fire = true;
    frame(0.025f); // the frame update takes the button ...
    frame(0.025f); // ... and the next physics step sets the flag
    EXPECT_TRUE(animator->getBool("Shoot")); // the flag still follows the button
    gun->inputValue.Fire = false;
    fire();
    fire();
    // Counts idle bullets too: a bullet taken from the pool and put back at once would show up
    // here.
    EXPECT_EQ(liveBullets() + idleBullets(), 0);
    // An empty gun must not create the key either, so the store can still tell "no count yet" from
    // a stored 0.
    EXPECT_FALSE(eng::SettingsStore::hasKey("Bullets"));
    EXPECT_TRUE(crossObject->activeSelf());
    EXPECT_EQ(cross->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)); // not updated without bullets
}

TEST_F(AimRig, StoredBulletsAreSpentOneAShotAndWrittenBack) {
    // Has to come before build, since the gun takes its count from the store when it is activated.
    eng::SettingsStore::setInt("Bullets", 2);
    build(false);
    EXPECT_EQ(aimNshoot::CurrentBullets(), 2);
    toggleAim();
    fire();
    EXPECT_EQ(aimNshoot::CurrentBullets(), 1);
    // The fallback of -1 can't be a real count, so a key that was never written would not pass for
    // a 0.
    EXPECT_EQ(eng::SettingsStore::getInt("Bullets", -1), 1);
    EXPECT_EQ(liveBullets(), 1);
    fire();
    fire();
    EXPECT_EQ(aimNshoot::CurrentBullets(), 0);
    EXPECT_EQ(eng::SettingsStore::getInt("Bullets", -1), 0);
    EXPECT_EQ(liveBullets(), 2); // the third press had nothing to fire
    // A new run of the robot starts from what was stored.
    robot->setActive(false);
    // The count is read again on activation. The spent magazine comes back as 0 because each shot
    // wrote its result: 2, 1, 0.
    robot->setActive(true);
    EXPECT_EQ(aimNshoot::CurrentBullets(), 0);
}

TEST_F(AimRig, InfiniteBulletsKeepAHundredAndNeverWriteTheStore) {
    eng::SettingsStore::setInt("Bullets", 7); // a count from another robot's gun
    build(true);
    eng::GameObject* labelObject = eng::GameObject::create("BulletLabel");
    eng::Text* label = labelObject->addComponent<eng::Text>();
    labelObject->addComponent<BulletsTracker>()->BulletAmount = eng::Ref<eng::Text>(label);
    toggleAim();
    // Five shots take about 0.125 s, far less than a bullet's 5 s, and there is nothing to hit, so
    // all five are still flying when they are counted.
    for (int i = 0; i < 5; ++i) fire();
    EXPECT_EQ(liveBullets(), 5);
    EXPECT_EQ(aimNshoot::CurrentBullets(), 100);
    EXPECT_EQ(label->text, "\u221E") << "an infinite magazine shows the sign, not a count";
    EXPECT_EQ(eng::SettingsStore::getInt("Bullets", -1), 7);
}

TEST_F(AimRig, TheLabelShowsTheCountAsItFalls) {
    eng::SettingsStore::setInt("Bullets", 12);
    build(false);
    eng::GameObject* labelObject = eng::GameObject::create("BulletLabel");
    eng::Text* label = labelObject->addComponent<eng::Text>();
    labelObject->addComponent<BulletsTracker>()->BulletAmount = eng::Ref<eng::Text>(label);
    // The tracker was added after build, so it needs a frame before the label holds its text.
    frame();
    EXPECT_EQ(label->text, "12");
    toggleAim();
    fire();
    // The shot falls in a physics step, so the label is given one more frame to pick up the new
    // count.
    frame();
    EXPECT_EQ(label->text, "11");
}

TEST_F(AimRig, TheTutorialHearsAimingTurningAndShots) {
    eng::GameObject* t = eng::GameObject::create("Tutorial");
    // Set before build, so the gun can find the tutorial from its first frame on.
    tutorial = t->addComponent<AimTutorial>();
    build(true);
    toggleAim();
    EXPECT_EQ(tutorial->touchpad, 1);
    EXPECT_EQ(tutorial->shootBtn, 0); // no sideways input yet
    gun->inputValue.TouchPadMouseX = 0.5f;
    frame();
    frame();
    // Told in each frame that has sideways input while aiming: two frames, two calls. Entering aim
    // is told once, although toggleAim runs two frames.
    EXPECT_EQ(tutorial->shootBtn, 2);
    fire();
    fire();
    EXPECT_EQ(tutorial->transformBtn, 2);
    toggleAim();
    EXPECT_EQ(tutorial->touchpad, 1); // leaving aim tells nothing
}

// --- bullets ------------------------------------------------------------------------------------

TEST_F(AimRig, AShotDeliversTheBulletsMessagesToATargetOnItsLayers) {
    struct Case {
        float amount;
        int packDamage; // truncated toward zero
    };
    // The two messages carry different numbers: the first keeps the fraction, the second is a
    // whole number. 37.8 arrives as 37.8 and 37, and -2.7 as -2.7 and -2, not the -3 that rounding
    // down would give.
    const Case cases[] = {{30.0f, 30}, {37.8f, 37}, {-2.7f, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        eng::World fresh;
        TestDamageReceiver* enemy = wall("Enemy", 10.0f, kEnemyLayer, "Enemy")->addComponent<TestDamageReceiver>();
        build(true, [&](aimNshoot& g) { g.shootInfo.DamageAmount = c.amount; });
        toggleAim();
        fire();
        ASSERT_EQ(liveBullets(), 1);
        run(1.0f);
        const std::vector<TestDamageReceiver::Hit> expected = {{"RecieveDamage", "amount", c.amount, false},
                                                               {"TakeDamage", "pack", float(c.packDamage), false}};
        // Compares the whole list, so the order counts too, and a third message or a second hit
        // would fail. The method names must match letter for letter, in the spelling used here.
        EXPECT_EQ(enemy->hits, expected);
        EXPECT_EQ(liveBullets(), 0); // back in the pool at the hit
        EXPECT_EQ(idleBullets(), 1);
        EXPECT_EQ(liveImpacts(), 1); // the impact effect came from the pool
        run(2.0f);
        EXPECT_EQ(liveImpacts(), 0); // and went back after its 2 s
    }
}

TEST_F(AimRig, AWallHitLeavesAPlainImpactThatGoesAfterTwoSecondsAndDealsNothing) {
    TestDamageReceiver* wallReceiver = wall("Wall", 10.0f, 3)->addComponent<TestDamageReceiver>();
    // The wall is off the gun's layers: the ray passes it, the bullet meets it all the same.
    build(true);
    toggleAim();
    fire();
    // Long enough for the bullet to cross the 8.9 m from the muzzle to the wall's near face, and
    // short enough to leave most of the effect's 2 s for the checks below.
    run(0.6f);
    EXPECT_TRUE(wallReceiver->hits.empty());
    EXPECT_EQ(liveBullets(), 0);
    EXPECT_EQ(liveImpacts(), 0); // not from the pool
    eng::GameObject* impact = eng::GameObject::find("BulletImpact");
    ASSERT_NE(impact, nullptr);
    // The reference turns false once the object is destroyed. The plain pointer would dangle and
    // could not be asked.
    const eng::Ref<eng::GameObject> ref(impact);
    // At most 1.8 s have passed since the hit, because the hit came after the shot and within the
    // first 0.6 s. The next run brings it to at least 2.2 s, so the two checks stand on either
    // side of the 2 s.
    run(1.2f);
    EXPECT_TRUE(ref); // still there well within its time
    run(1.0f);
    EXPECT_FALSE(ref); // gone once its 2 s are up
}

TEST_F(AimRig, PooledBulletsComeBackAtRestAndAnOldTimerNeverReturnsANewFlight) {
    build(true);
    toggleAim();
    fire(); // into empty space
    ASSERT_EQ(liveBullets(), 1);
    run(1.0f);
    eng::GameObject* first = nullptr;
    // Only one shot has been fired, so the loop can find no other bullet. The pointer stays good
    // through the test because the pool switches the bullet off and does not destroy it.
    for (Bullet* b : eng::GameObject::findObjectsOfType<Bullet>(true)) first = &b->gameObject();
    ASSERT_NE(first, nullptr);
    eng::Rigidbody* body = first->getComponent<eng::Rigidbody>();
    EXPECT_GT(glm::length(body->velocity()), 10.0f);
    // With the second already flown this makes 5.2 s, just past the limit.
    run(4.2f); // past its DestroyTime of 5 s
    EXPECT_EQ(liveBullets(), 0);
    EXPECT_FALSE(first->activeSelf());
    // Speed and spin must be cleared on return, or the next shot would start with what this flight
    // had left.
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f));
    // Fired again, the same bullet flies anew; a hit ends this flight early ...
    wall("Enemy", 10.0f, kEnemyLayer, "Enemy");
    fire();
    EXPECT_TRUE(first->activeSelf());
    run(1.0f);
    EXPECT_FALSE(first->activeSelf());
    // ... and the next flight gets its own full time, whatever the earlier ones had left.
    eng::GameObject::find("Enemy")->setActive(false);
    // The earlier flight's 5 s are running out: about 1 s went to that flight and 2 s pass here,
    // so a timer left over from it would fire some 2 s into the next flight, well before the check
    // at 4.5 s.
    run(2.0f);
    fire();
    ASSERT_TRUE(first->activeSelf());
    run(4.5f);
    EXPECT_TRUE(first->activeSelf());
    // Brings the new flight to 5.2 s, so it still ends by its own timer.
    run(0.7f);
    EXPECT_FALSE(first->activeSelf());
}

TEST_F(AimRig, ABulletOutsideAnyPoolIsRemovedAtItsHit) {
    TestDamageReceiver* enemy = wall("Enemy", 3.0f, kEnemyLayer, "Enemy")->addComponent<TestDamageReceiver>();
    // Made directly from the prefab and not taken from a pool, so at its hit there is no pool to
    // go back to and it has to be destroyed. The test builds no gun, so layers, damage and speed
    // are set by hand.
    eng::GameObject* b = eng::instantiate(eng::Prefab(kBulletPrefab), {0.0f, 1.5f, 0.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(b, nullptr);
    Bullet* bullet = b->getComponent<Bullet>();
    bullet->TargetLayer = 1 << kEnemyLayer;
    bullet->DamageAmount = 5.0f;
    b->getComponent<eng::Rigidbody>()->setVelocity({0.0f, 0.0f, 20.0f});
    const eng::Ref<eng::GameObject> ref(b);
    // At 20 m/s the near face at 2.5 m is reached in about 0.125 s, so half a second leaves plenty
    // of room.
    run(0.5f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(enemy->hits.size(), 2u);
}

// --- the gun's companions -----------------------------------------------------------------------

TEST_F(AimRig, TheFirstGunClaimsTheInstanceAndItsEndClearsTheAnswer) {
    build(true);
    eng::GameObject* second = eng::GameObject::create("SecondRobot");
    aimNshoot* other = second->addComponent<aimNshoot>();
    frame();
    EXPECT_EQ(aimNshoot::Instance.get(), gun);
    // Gives the second gun a state that differs from the first one's, so an answer taken from the
    // wrong gun would show.
    other->isAiming = true;
    EXPECT_FALSE(aimNshoot::Aiming());
    // With an argument the static functions write to the claimed gun, without one they read from
    // it.
    aimNshoot::Aiming(true);
    EXPECT_TRUE(gun->isAiming);
    aimNshoot::CurrentBullets(42);
    EXPECT_EQ(gun->shootInfo.CurrentBullets, 42);
    eng::destroy(robot);
    // The robot goes away during this frame, not at the destroy call, so the static answers are
    // checked after it.
    frame();
    EXPECT_EQ(aimNshoot::Instance.get(), nullptr);
    EXPECT_FALSE(robotIsAiming());
    // With no gun claimed the answer falls back to 0, not to the 42 written just before.
    EXPECT_EQ(aimNshoot::CurrentBullets(), 0);
}

TEST_F(AimRig, TheFeederCopiesTheInputLayerAndAShotFollowsAFirePress) {
    eng::SettingsStore::setInt("Bullets", 5);
    build(false);
    // Added after the gun, because the feeder looks for one on its own object and does not pick up
    // a later one.
    robot->addComponent<aimNshootInput>();
    eng::Input::setButton("Zoom", true);
    frame();
    eng::Input::setButton("Zoom", false);
    EXPECT_TRUE(gun->inputValue.Aim);
    frame();
    frame();
    EXPECT_FALSE(gun->inputValue.Aim);
    EXPECT_TRUE(gun->isAiming);
    eng::Input::setAxis("Mouse X", 0.25f);
    eng::Input::setAxis("Mouse Y", -0.5f);
    frame();
    EXPECT_FLOAT_EQ(gun->inputValue.TouchPadMouseX, 0.25f);
    EXPECT_FLOAT_EQ(gun->inputValue.TouchPadMouseY, -0.5f);
    // Frames long enough that every one has a physics step.
    eng::Input::setButton("Fire", true);
    frame(1.0f / 30.0f);
    eng::Input::setButton("Fire", false);
    // Extra frames for the press to travel from the feeder through the gun to a physics step. They
    // also show that one press costs one bullet, from 5 to 4, and doesn't repeat.
    for (int i = 0; i < 3; ++i) frame(1.0f / 30.0f);
    EXPECT_EQ(aimNshoot::CurrentBullets(), 4);
    EXPECT_EQ(liveBullets(), 1);
}

TEST_F(AimRig, TheAimKeyCountsOnlyWhileTheAimButtonIsOnScreenAndTheGameRuns) {
    struct Case {
        const char* what;
        bool withButton, buttonShown, paused, aims;
    } cases[] = {
        {"no aim button set: the key always counts", false, false, false, true},
        {"the aim button on screen", true, true, false, true},
        {"the aim button hidden (a tutorial lesson before aiming, a jump)", true, false, false, false},
        {"the aim button on screen under the pause panel", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World fresh;
        // Input is shared between the rounds, so the fire button and the axis held in the last
        // round have to be let go.
        eng::Input::reset();
        build(true);
        auto* feeder = robot->addComponent<aimNshootInput>();
        if (c.withButton) {
            eng::GameObject* button = eng::GameObject::create("AimButton");
            button->setActive(c.buttonShown);
            feeder->aimButton = eng::Ref<eng::GameObject>(button);
        }
        frame();
        // Paused only after a normal frame, so that the feeder has already found its gun.
        if (c.paused) eng::Time::setTimeScale(0.0f);
        eng::Input::setButton("Zoom", true);
        eng::Input::setButton("Fire", true);
        eng::Input::setAxis("Mouse X", 1.0f);
        frame();
        eng::Input::setButton("Zoom", false);
        frame();
        EXPECT_EQ(gun->isAiming, c.aims);
        // A hidden aim button blocks the aim key alone: fire and turning still come through in
        // that row. The pause stops all of them.
        EXPECT_EQ(gun->inputValue.Fire || gun->inputValue.TouchPadMouseX != 0.0f, !c.paused) << "nothing else reads while paused";
        // Put back at the end of each round so the pause can't leak into what runs next. The
        // checks above are EXPECTs, which go on after a failure, so this line is reached.
        eng::Time::setTimeScale(1.0f);
    }
}

TEST_F(AimRig, APausedGameTurnsAndBendsNothingWhileAiming) {
    build(true);
    toggleAim();
    gun->inputValue.TouchPadMouseX = 1.0f;
    gun->inputValue.TouchPadMouseY = 1.0f;
    run(0.5f);
    // Makes sure the robot really was turning before the pause; otherwise standing still under it
    // would prove nothing. The input stays held throughout.
    ASSERT_NE(gun->mouseX, 0.0f);
    const glm::quat facing = robot->transform().localRotation();
    const glm::quat bend = spine->transform().localRotation();
    eng::Time::setTimeScale(0.0f);
    run(1.0f);
    EXPECT_LT(angleBetween(robot->transform().localRotation(), facing), 1e-3f) << "the robot turned under the pause panel";
    EXPECT_LT(angleBetween(spine->transform().localRotation(), bend), 1e-3f);
    EXPECT_TRUE(fps->activeSelf()) << "the aiming view stays";
    eng::Time::setTimeScale(1.0f);
    run(0.2f);
    // After 30 frames mouseX is about 0.22, so the 12 frames since the pause turn the robot by
    // more than 2 degrees, far above the bound.
    EXPECT_GT(angleBetween(robot->transform().localRotation(), facing), 0.1f) << "and turns again after it";
}

TEST_F(AimRig, TheFeederWithoutAGunWritesOneErrorAndStaysUnbound) {
    // Has to exist before the feeder is added, so that an error written at any point from there on
    // is counted.
    eng::LogCapture log;
    eng::GameObject* lone = eng::GameObject::create("Turret");
    lone->addComponent<aimNshootInput>();
    eng::Input::setButton("Zoom", true);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(log.count("GameObject Turret doesn't contain aimNshoot script while aimNshootInput has a requirement"), 1);
    // A gun added later is not picked up.
    aimNshoot* late = lone->addComponent<aimNshoot>();
    // Released and pressed again, so that the gun added late would see a fresh press if the feeder
    // were bound to it.
    eng::Input::setButton("Zoom", false);
    frame();
    eng::Input::setButton("Zoom", true);
    frame();
    frame();
    EXPECT_FALSE(late->inputValue.Aim);
}

TEST_F(AimRig, HandsHoldTheGunOnlyWhileAiming) {
    build(true, [](aimNshoot&) {});
    eng::GameObject* handR = eng::GameObject::create("HandR", spine);
    handR->transform().setLocalPosition({0.6f, 0.0f, 0.0f});
    eng::GameObject* grip = eng::GameObject::create("Grip", robot);
    grip->transform().setLocalPosition({0.2f, 1.4f, 0.5f});
    grip->transform().setLocalRotation(eng::math::eulerToQuat({0.0f, 30.0f, 0.0f}));
    // The animator moves this object as the right hand; its place then shows whether the weights
    // take effect.
    animator->rightHand = eng::Ref<eng::GameObject>(handR);
    IKControl* ik = robot->addComponent<IKControl>();
    // Position weight, rotation weight and target. The two weights differ, so mixing them up would
    // show in the checks below.
    ik->RightHandIK = {1.0f, 0.5f, eng::Ref<eng::GameObject>(grip)};
    ik->LeftHandIK = {1.0f, 1.0f, {}}; // no target: nothing to hold
    frame();
    // Taken before aiming. The last check returns to this place, so the hold must not leave a
    // lasting offset on the hand.
    const glm::vec3 rest = handR->transform().position();
    EXPECT_EQ(animator->getIKPositionWeight(eng::AvatarIKGoal::RightHand), 0.0f);
    toggleAim();
    EXPECT_FLOAT_EQ(animator->getIKPositionWeight(eng::AvatarIKGoal::RightHand), 1.0f);
    EXPECT_FLOAT_EQ(animator->getIKRotationWeight(eng::AvatarIKGoal::RightHand), 0.5f);
    // Stays at 0 although its weights were set to 1, because a hand without a target must not be
    // pulled anywhere.
    EXPECT_EQ(animator->getIKPositionWeight(eng::AvatarIKGoal::LeftHand), 0.0f);
    expectNear(handR->transform().position(), grip->transform().position());
    toggleAim();
    EXPECT_EQ(animator->getIKPositionWeight(eng::AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(animator->getIKRotationWeight(eng::AvatarIKGoal::RightHand), 0.0f);
    expectNear(handR->transform().position(), rest);
}

} // namespace
} // namespace game::test
