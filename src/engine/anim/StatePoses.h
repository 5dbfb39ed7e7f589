#pragma once
// Poses the parts of a figure built from rigid pieces while its animator plays: each entry
// turns one part (a child, by path) by a fixed angle while a named state plays, optionally with
// a swing that follows the state's cycle (legs while walking) and scales with a float parameter
// (the walk speed). Parts ease toward their pose, so a kick winds up and settles back instead of
// snapping. Parts without an active entry return to the pose they had when the figure started.
// An entry's state and part are taken when the component starts; its angles are read each frame.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace eng {

struct StatePose {
    std::string state;           // a state name of any layer of the animator
    std::string bone;            // path of the part below this object, e.g. "LegR"
    glm::vec3 rotation{0.0f};    // degrees, added to the part's rest pose
    glm::vec3 swing{0.0f};       // degrees at the peaks of the swing
    float cycles = 1.0f;         // swings per loop of the state
    float phase = 0.0f;          // in cycles: 0.5 swings the opposite way
    std::string scaleBy;         // a float parameter scaling the swing (empty: 1)

    static void reflect(RecordReflector<StatePose>& r);
};

class StatePoses : public Behaviour {
    RS_COMPONENT(StatePoses, Behaviour)
public:
    static void reflect(Reflector<StatePoses>& r);

    Ref<Animator> animator; // this object's own when not set
    std::vector<StatePose> poses;
    float blendSpeed = 14.0f; // how fast parts ease toward their pose (1/s)

    void start() override;
    void lateUpdate() override;

    // The offset the entries give the part right now, in degrees (for tests and the inspector).
    glm::vec3 targetOffset(std::string_view bone) const;

private:
    // What a frame reads of a part, in one block: the entries that turn it are a run of
    // partPoses_, not a list of their own elsewhere in memory.
    struct Part {
        Ref<GameObject> object;
        // The object as last looked up, while it lies at or below this figure (see keep()).
        GameObject* kept = nullptr;
        GameObject* live = nullptr; // this frame's object and turn, between the two passes
        glm::quat rest{1, 0, 0, 0};
        glm::quat target{1, 0, 0, 0};
        uint32_t firstPose = 0, poseCount = 0;
    };
    struct LayerNow {
        int state = -1;    // index in the layer
        float time = 0.0f; // normalised
    };
    // Each layer's current state; none without a running animator.
    void layersNow(std::vector<LayerNow>& now) const;
    // The animator and the parts, each its own object somewhere among thousands: looking them
    // up in the object registry every frame was a cache miss each. They are looked up again only
    // when this figure lost something at or below it (GameObject::lossesBelow) or the animator
    // field names another one; what does not lie at or below the figure, which could go without
    // it noticing, is looked up every frame.
    void keep();
    Animator* liveAnimator() const;
    uint64_t keptLosses_ = ~uint64_t{0};
    ObjectId keptAnimatorId_;
    Animator* keptAnimator_ = nullptr;
    bool animatorKept_ = false;
    // What entry i adds to its part's turn now (zero unless its state plays).
    glm::vec3 offsetOf(size_t i, const std::vector<LayerNow>& now) const;
    std::vector<Part> parts_;
    std::vector<uint32_t> partPoses_; // the entries of each part, part by part
    std::vector<LayerNow> now_;
    // Each entry's state as its index in every layer of the animator's controller (-1 where
    // the layer has no such state), row by row: the states playing are matched by number, not
    // by name, every frame. Made again when the animator gets another controller.
    mutable std::vector<int> stateIndex_;
    mutable const Animator* mappedAnimator_ = nullptr;
    mutable uint32_t mappedController_ = 0;
    void mapStates(const Animator& a) const;
    bool started_ = false;
};

} // namespace eng
