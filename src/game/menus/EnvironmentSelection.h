#pragma once
// Three map cards, each unlocked by a number of rewarded videos or for free once the war
// levels have come far enough.
#include <array>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class Cobalt_LevelSelection;

class EnvironmentSelection : public eng::Behaviour {
    RS_COMPONENT(EnvironmentSelection, eng::Behaviour)
public:
    static void reflect(eng::Reflector<EnvironmentSelection>& r);

    std::vector<eng::Ref<eng::Text>> VideoCountText;
    std::vector<int> TotalVideos{2, 3, 4};
    std::vector<eng::Ref<eng::GameObject>> EnvironmentsLock;
    eng::Ref<eng::GameObject> NoVideoPanel;
    int MapNbr = 0;
    // The screen that stores a chosen environment, and the environment number of each map.
    eng::Ref<Cobalt_LevelSelection> levelSelection;
    std::vector<int> EnvironmentOfMap{2, 3, 4};

    // Map 0, 1 or 2 may be played.
    bool IsUnlocked(int map) const;

    void onEnable() override;
    void start() override;
    void CheckForRewardedVideo();
    void ShowReward(int _envNbr);
    void RewardVideoCompleted();
    void Delay();
    // A map card's touch: an unlocked map chooses its environment, a locked one offers a video.
    void ChooseMap(int map);

private:
    void ShowCount(int map, int count);
};

} // namespace game
