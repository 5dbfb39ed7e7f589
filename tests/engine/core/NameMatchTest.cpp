// The closest names offered when a name is refused: typos are found, unrelated names are not.
#include <gtest/gtest.h>

#include "engine/core/NameMatch.h"

namespace {

TEST(NameMatch, DistanceCountsOneEditPerTypo) {
    struct Case {
        const char *a, *b;
        int distance;
    };
    // Swapping two neighbours is one edit, and case is ignored. An empty name costs the full
    // length of the other.
    const Case cases[] = {
        {"Jump", "Jump", 0}, {"Jmup", "Jump", 1}, {"jump", "Jump", 0}, {"Jum", "Jump", 1},
        {"Jumpp", "Jump", 1}, {"Kick", "Punch", 4}, {"", "Fire", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::nameDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
}

TEST(NameMatch, ClosestNamesAreNearestFirstAndOnlyPlausibleOnes) {
    const std::vector<std::string> scenes{"MainMenu", "GamePlayDolphin", "GamePlayShark", "Endless Mode"};
    // GamePlayShark shares the long prefix but is still left out as too far away.
    EXPECT_EQ(eng::closestNames("GamePlayDolpin", scenes), (std::vector<std::string>{"GamePlayDolphin"}));
    EXPECT_EQ(eng::closestNames("GamePlayShrk", scenes), (std::vector<std::string>{"GamePlayShark"}));
    EXPECT_TRUE(eng::closestNames("Settings", scenes).empty());
    // Matching ignores case, yet the note shows the stored spelling. With no match it is empty, so
    // it can be appended to a message unconditionally.
    EXPECT_EQ(eng::closestNamesNote("mainmenu", scenes), "; closest: 'MainMenu'");
    EXPECT_EQ(eng::closestNamesNote("Nowhere", scenes), "");
}

} // namespace
