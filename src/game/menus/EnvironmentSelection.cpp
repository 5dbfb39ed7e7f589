/*
 * Opens three maps from two kinds of saved progress, the rewarded videos watched for each map and
 * the war level. No lock flag is stored: IsUnlocked works it out on each call, and the overlays
 * follow it. start draws the first state and begins a repeating check that updates the overlays. A
 * touch on a locked map asks for a video, whose completion raises that map's count and saves.
 */
#include "game/menus/EnvironmentSelection.h"

#include "game/ads/Cobalt_AdsManager.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/SceneStartup.h"
#include "game/menus/Cobalt_LevelSelection.h"
#include "game/menus/MenuUi.h"

namespace game {

RS_REGISTER_COMPONENT(EnvironmentSelection)

namespace {
// Points into the live save, so raising the count through it changes the progress itself. Null
// means no save or a map outside 0 to 2, and callers use it as their range check.
int* videoCount(int map) {
    SaveData* s = SaveData::Instance.get();
    if (!s) return nullptr;
    switch (map) {
    case 0: return &s->MapsVideoCount1;
    case 1: return &s->MapsVideoCount2;
    case 2: return &s->MapsVideoCount3;
    default: return nullptr;
    }
}
// The war counter past which a map is free.
constexpr std::array<int, 3> kFreeAfterWarLevel{4, 9, 14};
} // namespace

void EnvironmentSelection::reflect(eng::Reflector<EnvironmentSelection>& r) {
    using E = EnvironmentSelection;
    r.field("VideoCountText", &E::VideoCountText)
        .field("TotalVideos", &E::TotalVideos)
        .field("EnvironmentsLock", &E::EnvironmentsLock)
        .field("NoVideoPanel", &E::NoVideoPanel)
        .field("MapNbr", &E::MapNbr)
        .field("levelSelection", &E::levelSelection)
        .field("EnvironmentOfMap", &E::EnvironmentOfMap);
    r.method("CheckForRewardedVideo", &E::CheckForRewardedVideo)
        .method("ShowReward", &E::ShowReward)
        .method("RewardVideoCompleted", &E::RewardVideoCompleted)
        .method("Delay", &E::Delay)
        .method("ChooseMap", &E::ChooseMap);
}

bool EnvironmentSelection::IsUnlocked(int map) const {
    const int* count = videoCount(map);
    if (!count) return false;
    const size_t m = static_cast<size_t>(map);
    // With the default totals map 0 opens at 2 videos, or once WarModeLevel is 5, as the
    // comparison with 4 is strict. The null check above also keeps m inside kFreeAfterWarLevel.
    return (m < TotalVideos.size() && *count == TotalVideos[m]) || SaveData::Instance->WarModeLevel > kFreeAfterWarLevel[m];
}

void EnvironmentSelection::ShowCount(int map, int count) {
    const size_t m = static_cast<size_t>(map);
    if (m < VideoCountText.size()) {
        // A map without an entry in TotalVideos shows a total of 0.
        const int total = m < TotalVideos.size() ? TotalVideos[m] : 0;
        menu::setText(VideoCountText[m], std::to_string(count) + "/" + std::to_string(total));
    }
}

void EnvironmentSelection::start() {
    RunSceneStartupStep();
    for (int map = 0; map < 3; ++map) {
        if (IsUnlocked(map)) {
            if (static_cast<size_t>(map) < EnvironmentsLock.size()) menu::setActive(EnvironmentsLock[map], false);
        } else {
            ShowCount(map, *videoCount(map));
        }
    }
    // Repeats because video availability and the war level can change while the screen is open.
    invokeRepeating("CheckForRewardedVideo", 0.2, 0.2);
}

// The world chosen before (in another mode's cards, say) may be a map still locked here.
void EnvironmentSelection::onEnable() {
    const int chosen = GameManager::Instance().CurrentEnvironment;
    if (chosen == static_cast<int>(EnviormantType::City)) return;
    // Searches by environment number: with the default table, environment 3 is map 1. A number not
    // in the table falls back to City even if it is open elsewhere.
    for (size_t m = 0; m < EnvironmentOfMap.size(); ++m)
        if (EnvironmentOfMap[m] == chosen && IsUnlocked(static_cast<int>(m))) return;
    if (levelSelection) levelSelection->FallBackToCity();
}

void EnvironmentSelection::CheckForRewardedVideo() {
    // Without a video to offer, the overlays keep their last state.
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) return;
    for (int map = 0; map < 3; ++map)
        if (static_cast<size_t>(map) < EnvironmentsLock.size()) menu::setActive(EnvironmentsLock[map], !IsUnlocked(map));
}

void EnvironmentSelection::ShowReward(int _envNbr) {
    if (!Cobalt_AdsManager::IsRewardedVideoAvailable()) {
        menu::flashNotice(*this, NoVideoPanel);
        return;
    }
    // The callback holds a reference it can test, in case the component is gone when the video
    // ends.
    eng::Ref<EnvironmentSelection> self(this);
    Cobalt_AdsManager::ShowRewardedVideo([self] {
        if (self) self->RewardVideoCompleted();
    });
    MapNbr = _envNbr;
}

void EnvironmentSelection::RewardVideoCompleted() {
    int* count = videoCount(MapNbr);
    if (!count) return;
    *count += 1;
    const size_t m = static_cast<size_t>(MapNbr);
    // With a total of 3, the second video shows "2/3" and the third hides the overlay, leaving the
    // text as it was. Progress is saved in both cases.
    if (m < TotalVideos.size() && *count == TotalVideos[m]) {
        if (m < EnvironmentsLock.size()) menu::setActive(EnvironmentsLock[m], false);
    } else {
        ShowCount(MapNbr, *count);
    }
    Cobalt_SaveLoad::SaveProgress();
}

void EnvironmentSelection::ChooseMap(int map) {
    if (!IsUnlocked(map)) {
        ShowReward(map);
        return;
    }
    // Passes on the environment number, not the map index: map 2 gives 4 by default.
    if (levelSelection && static_cast<size_t>(map) < EnvironmentOfMap.size()) levelSelection->EnvironmentSelection(EnvironmentOfMap[map]);
}

void EnvironmentSelection::Delay() { menu::setActive(NoVideoPanel, false); }

} // namespace game
