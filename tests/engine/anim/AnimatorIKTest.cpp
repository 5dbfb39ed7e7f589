// The animator's inverse-kinematics pass: receivers on the animator's object set hand goals
// after each animation step, the hand bones move toward them by the weights, go back to their
// own pose when the weights fall, and goals last only as long as they are set every pass.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"

using namespace eng;

namespace anim_ik_test {

const char* kTwoLayers = R"({
  "parameters": [],
  "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1}]},
             {"name": "Upper", "defaultState": "Hold", "states": [{"name": "Hold", "length": 1}]}]})";

// Pulls the right hand toward a point with settable weights and notes the layers it was called for.
class HandPuller : public Behaviour, public AnimatorIKReceiver {
    RS_COMPONENT(HandPuller, Behaviour)
public:
    static void reflect(Reflector<HandPuller>&) {}
    float positionWeight = 0.0f, rotationWeight = 0.0f;
    glm::vec3 goal{0.0f};
    glm::quat goalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool setGoals = true;
    std::vector<int> layers;
    void onAnimatorIK(int layer) override {
        layers.push_back(layer);
        Animator* a = getComponent<Animator>();
        if (!setGoals || !a) return;
        a->setIKPositionWeight(AvatarIKGoal::RightHand, positionWeight);
        a->setIKRotationWeight(AvatarIKGoal::RightHand, rotationWeight);
        a->setIKPosition(AvatarIKGoal::RightHand, goal);
        a->setIKRotation(AvatarIKGoal::RightHand, goalRotation);
    }
};
RS_REGISTER_COMPONENT(HandPuller)

struct IKRig {
    World w;
    GameObject* body = GameObject::create("Body");
    GameObject* hand = GameObject::create("HandR", body);
    GameObject* other = GameObject::create("HandL", body);
    Animator* anim = body->addComponent<Animator>();
    HandPuller* puller = body->addComponent<HandPuller>();
    IKRig() {
        anim->setController(AnimatorController::fromJson(nlohmann::ordered_json::parse(kTwoLayers), "IK"));
        body->transform().setPosition({10.0f, 0.0f, 0.0f});
        hand->transform().setLocalPosition({0.5f, 1.0f, 0.0f});
        other->transform().setLocalPosition({-0.5f, 1.0f, 0.0f});
        anim->rightHand = Ref<GameObject>(hand);
        anim->leftHand = Ref<GameObject>(other);
        puller->goal = {10.0f, 3.0f, 2.0f};
        puller->goalRotation = math::eulerToQuat({0.0f, 90.0f, 0.0f});
    }
    void frame() { w.step(1.0f / 60.0f); }
};

void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

} // namespace anim_ik_test

using namespace anim_ik_test;

TEST(AnimatorIK, HandMovesTowardTheGoalByTheWeightAndReturnsWhenItFalls) {
    struct Case {
        float weight;
        glm::vec3 expected; // world position of the hand
    };
    // Rest at (10.5, 1, 0); goal at (10, 3, 2).
    const Case cases[] = {{0.0f, {10.5f, 1.0f, 0.0f}}, {0.5f, {10.25f, 2.0f, 1.0f}}, {1.0f, {10.0f, 3.0f, 2.0f}}, {7.0f, {10.0f, 3.0f, 2.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        IKRig rig;
        rig.puller->positionWeight = c.weight;
        // Several passes: a weight below 1 holds the hand part way, it does not creep further.
        for (int i = 0; i < 5; ++i) rig.frame();
        expectNear(rig.hand->transform().position(), c.expected);
        expectNear(rig.other->transform().position(), {9.5f, 1.0f, 0.0f}); // no goal for the left hand
        rig.puller->positionWeight = 0.0f;
        rig.frame();
        expectNear(rig.hand->transform().position(), {10.5f, 1.0f, 0.0f});
    }
}

TEST(AnimatorIK, RotationFollowsItsOwnWeight) {
    IKRig rig;
    rig.puller->rotationWeight = 1.0f;
    rig.frame();
    EXPECT_LT(angleBetween(rig.hand->transform().rotation(), rig.puller->goalRotation), 0.1f);
    expectNear(rig.hand->transform().position(), {10.5f, 1.0f, 0.0f}); // position weight 0: it stays
    rig.puller->rotationWeight = 0.5f;
    rig.frame();
    EXPECT_NEAR(angleBetween(rig.hand->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 45.0f, 0.1f);
}

TEST(AnimatorIK, GoalsLastOnlyWhileTheyAreSetAndEveryLayerIsAsked) {
    IKRig rig;
    rig.puller->positionWeight = 1.0f;
    rig.frame();
    EXPECT_EQ(rig.puller->layers, (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(rig.anim->getIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    // A receiver that stops setting its goals lets the hand go on the next pass.
    rig.puller->setGoals = false;
    rig.frame();
    EXPECT_FLOAT_EQ(rig.anim->getIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    expectNear(rig.hand->transform().position(), {10.5f, 1.0f, 0.0f});
    // A disabled receiver is not asked.
    rig.puller->setGoals = true;
    rig.puller->setEnabled(false);
    rig.puller->layers.clear();
    rig.frame();
    EXPECT_TRUE(rig.puller->layers.empty());
}

// The receivers are the components of the moment: one added after passes ran is asked from the
// next pass on, one destroyed is asked no more, and one added in place of a destroyed one (the
// same number of components as before) is asked too.
TEST(AnimatorIK, ReceiversThatComeAndGoAreAskedWhileTheyAreThere) {
    IKRig rig;
    rig.frame();
    HandPuller* second = rig.body->addComponent<HandPuller>();
    rig.puller->layers.clear();
    rig.frame();
    EXPECT_EQ(rig.puller->layers, (std::vector<int>{0, 1}));
    EXPECT_EQ(second->layers, (std::vector<int>{0, 1})) << "added after passes ran";

    rig.w.destroy(rig.puller);
    rig.frame();
    second->layers.clear();
    rig.frame();
    EXPECT_EQ(second->layers, (std::vector<int>{0, 1})) << "the other one was destroyed";

    rig.w.destroy(second);
    rig.frame();
    HandPuller* third = rig.body->addComponent<HandPuller>();
    third->positionWeight = 1.0f;
    third->goal = {10.0f, 3.0f, 2.0f};
    rig.frame();
    EXPECT_EQ(third->layers, (std::vector<int>{0, 1})) << "in place of a destroyed one";
    expectNear(rig.hand->transform().position(), {10.0f, 3.0f, 2.0f});
}

TEST(AnimatorIK, BadGoalValuesAreRefused) {
    IKRig rig;
    rig.anim->setIKPosition(AvatarIKGoal::LeftHand, {1.0f, 2.0f, 3.0f});
    rig.anim->setIKPosition(AvatarIKGoal::LeftHand, {NAN, 0.0f, 0.0f});
    expectNear(rig.anim->getIKPosition(AvatarIKGoal::LeftHand), {1.0f, 2.0f, 3.0f});
    rig.anim->setIKPositionWeight(AvatarIKGoal::LeftHand, NAN);
    EXPECT_EQ(rig.anim->getIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    rig.anim->setIKPositionWeight(AvatarIKGoal::LeftHand, -2.0f);
    EXPECT_EQ(rig.anim->getIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    const glm::quat before = rig.anim->getIKRotation(AvatarIKGoal::LeftHand);
    rig.anim->setIKRotation(AvatarIKGoal::LeftHand, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(rig.anim->getIKRotation(AvatarIKGoal::LeftHand), before);
}
