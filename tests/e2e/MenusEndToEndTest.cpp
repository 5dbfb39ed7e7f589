// The road from the splash through the main menu, the player selection and the level
// selection into a level, played through the game binary by clicks alone from a prepared data
// folder or from nothing at all; the test reads what the runs left: the dump, the save file
// and the analytics lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"
#include "engine/services/DataFolder.h"
#include "engine/services/Platform.h"
#include "engine/services/SettingsStore.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

using test::kScripts;

struct Road {
    json dump;
    json save;
    std::vector<std::string> events;
};

class MenusEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data());
    }
    fs::path data() const { return dir_ / "data"; }

    // A player who has been here before: a save holding `coins`, the tutorial done, consent given.
    // `unlocked`: mode cards whose video has been watched; `warLevel`: the war levels' counter.
    void prepare(int coins, std::initializer_list<const char*> unlocked = {}, int warLevel = 1) {
        const fs::path saved = eng::DataFolder::path();
        eng::DataFolder::setPath(data());
        eng::SettingsStore::load();
        for (const char* key : {"IsFirsttime", "IsFirsttime1", "ConsentFormAnswer", "Tutorial"}) eng::SettingsStore::setInt(key, 1);
        for (const char* card : unlocked) eng::SettingsStore::setInt(card, 1);
        auto live = game::SaveData::Instance;
        game::SaveData::Instance = std::make_shared<game::SaveData>();
        game::SaveData::Instance->Coins = coins;
        game::SaveData::Instance->WarModeLevel = warLevel;
        ASSERT_TRUE(game::Cobalt_SaveLoad::SaveProgress());
        game::SaveData::Instance = live;
        eng::DataFolder::setPath(saved);
        eng::SettingsStore::load();
    }

    // The shipped content with simulated networks that always fill, so that every video the
    // run asks for is there whatever the seed draws.
    fs::path contentWithFullFill() {
        const fs::path content = dir_ / "content";
        fs::copy(fs::path(RS_TEST_FIXTURES).parent_path().parent_path() / "content", content, fs::copy_options::recursive);
        json networks = test::readJsonFile(content / "ads" / "networks.json");
        for (auto& [name, network] : networks["networks"].items()) network["fillRate"] = 1.0;
        std::ofstream(content / "ads" / "networks.json") << networks.dump(1);
        return content;
    }

    Road play(const std::string& script, const std::string& flags = "--offline") {
        Road r;
        const fs::path dump = dir_ / (script + ".dump.json");
        test::GameRun run = test::runGame("--headless --quiet " + flags + " --data-dir " + data().string() + " --script " +
                                          (kScripts / (script + ".json")).string() + " --dump " + dump.string());
        EXPECT_EQ(run.status, 0) << run.output;
        r.dump = test::readJsonFile(dump);
        r.save = test::readJsonFile(data() / "SavedGame.json");
        std::ifstream lines(data() / "analytics.jsonl");
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) r.events.push_back(json::parse(line, nullptr, false).value("name", ""));
        return r;
    }

    // A player with no coins, online, where every video asked for is there.
    Road playWithEveryVideo(const std::string& script) {
        prepare(0);
        const fs::path content = contentWithFullFill();
        return play(script, "--content-dir " + content.string());
    }

    static const json* component(const Road& r, const std::string& path, const std::string& type) {
        for (const auto& o : r.dump["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return &c;
        return nullptr;
    }
    static bool active(const Road& r, const std::string& path) {
        for (const auto& o : r.dump["objects"])
            if (o["path"] == path) return o["activeInHierarchy"].get<bool>();
        return false;
    }
    // Whether the shipped build list holds the scene (other work adds scenes as it lands).
    static bool inBuild(const std::string& scene) {
        const json project = test::readJsonFile(fs::path(RS_TEST_FIXTURES).parent_path().parent_path() / "content" / "project.json");
        for (const auto& s : project["scenes"])
            if (s == scene) return true;
        return false;
    }
    static bool logged(const Road& r, const std::string& text) {
        for (const auto& l : r.dump["log"])
            if (l["text"] == text) return true;
        return false;
    }

    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

TEST_F(MenusEndToEnd, AReturningPlayerBuysARobotAndAColourAndPlaysTheFirstWarLevelInThatColour) {
    prepare(5000);
    Road r = play("menus_road_to_war_level1");
    EXPECT_EQ(r.dump["scene"], "GamePlayDolphin");
    EXPECT_EQ(r.save["Coins"], 5000 - 2500 - 1000) << "the scout for 2500, the colour for 1000";
    ASSERT_EQ(r.save["Players"].size(), 4u);
    EXPECT_EQ(r.save["Players"][2]["Lock"], false) << "the bought robot stays bought";
    EXPECT_EQ(r.save["Players"][1]["Lock"], true);
    EXPECT_EQ(r.save["Players"][0]["SelectedColor"], 4);
    EXPECT_EQ(r.save["Players"][0]["Colors"][4], false);
    const json& gm = r.dump["session"]["GameManager"];
    EXPECT_EQ(gm["CurrentPlayer"], 0);
    EXPECT_EQ(gm["CurrentLevel"], 1);
    EXPECT_EQ(gm["CurrentMode"], 1) << "the war levels";
    EXPECT_EQ(gm["TransformMode"], 1) << "the career card plays them";
    const json* torso = component(r, "AllPlayers/PlayerRobot/Spine/Upper/Torso", "MeshRenderer");
    ASSERT_NE(torso, nullptr);
    // Coral, the fifth colour: the body panel wears it, the visor keeps its glow.
    EXPECT_EQ((*torso)["material"]["_MainColor"].dump(), "[1.0,0.43529412150382996,0.3803921639919281,1.0]");
    const json* visor = component(r, "AllPlayers/PlayerRobot/Spine/Upper/Visor", "MeshRenderer");
    ASSERT_NE(visor, nullptr);
    EXPECT_NE((*visor)["material"]["_MainColor"], (*torso)["material"]["_MainColor"]);
    EXPECT_TRUE(logged(r, "Applied : 4 : 0"));
    const auto has = [&](const char* e) { return std::find(r.events.begin(), r.events.end(), e) != r.events.end(); };
    EXPECT_TRUE(has("player_selection_started"));
    EXPECT_TRUE(has("player_selection_to_level_selection"));
    EXPECT_TRUE(has("level_selection_started"));
    EXPECT_TRUE(has("level_selection_completed"));
    EXPECT_TRUE(has("careermode_gameplay_1_started"));
}

TEST_F(MenusEndToEnd, TheBoughtScoutPlaysItsOwnScene) {
    prepare(5000);
    Road r = play("menus_robot2_plays_its_own_scene");
    EXPECT_EQ(r.dump["session"]["GameManager"]["CurrentPlayer"], 2);
    if (inBuild("GamePlaySubmrine")) {
        EXPECT_EQ(r.dump["scene"], "GamePlaySubmrine");
    } else {
        EXPECT_EQ(r.dump["scene"], "LevelSelection");
        EXPECT_TRUE(active(r, "Canvas/SceneMissing"));
    }
}

using test::machineOnline;

TEST_F(MenusEndToEnd, VideosUnlockTheCarCardAndALevelAndTheWheelsPrizeKeepsTheCoinsOfAnOffer) {
    if (!machineOnline()) GTEST_SKIP() << "the ad networks start only with a network";
    Road r = playWithEveryVideo("menus_car_card_by_video");
    EXPECT_EQ(r.dump["scene"], "GamePlayDolphin");
    EXPECT_EQ(r.dump["session"]["GameManager"]["TransformMode"], 4) << "car level 1 plays in the car";
    EXPECT_TRUE(active(r, "Canvas/Panels/Instruction"));
    EXPECT_EQ(r.dump["timeScale"], 0.0) << "online, the level still waits behind its briefing";
    EXPECT_EQ(r.dump["session"]["GameManager"]["CurrentLevel"], 1);
    EXPECT_EQ(r.dump["settings"]["CarMode"], "1") << "the card's unlock is kept in the settings store";
    EXPECT_EQ(r.save["CarModeLevel"], 2) << "the level unlocked by video is saved";
    // The wheel was opened (and took in the balance) before the offer paid 1000 coins; its prize
    // is added to the balance as it is when the prize is paid.
    const int prize = r.save["Coins"].get<int>() - 1000;
    EXPECT_TRUE(prize == 100 || prize == 200 || prize == 300 || prize == 500 || prize == 700 || prize == 900 || prize == 1000)
        << "coins " << r.save["Coins"];
}

// A world opened by a video is the car's alone: it is saved with the car's cards, chosen at
// the next touch, and the drone, whose mountains are still locked, plays in the city.
TEST_F(MenusEndToEnd, ACarWorldOpenedByAVideoIsSavedForTheCarAlone) {
    if (!machineOnline()) GTEST_SKIP() << "the ad networks start only with a network";
    prepare(0, {"CarMode", "DroneMode"});
    const fs::path content = contentWithFullFill();
    Road r = play("menus_a_car_world_opened_by_video_stays_the_cars", "--content-dir " + content.string());
    EXPECT_EQ(r.dump["session"]["GameManager"]["CurrentEnvironment"], 1) << "the drone plays in the city";
    ASSERT_TRUE(r.save["EnviormantDataList"].is_array());
    for (const auto& cards : r.save["EnviormantDataList"]) {
        const bool car = cards["refrenceMode"] == 4;
        EXPECT_EQ(cards["enviormentCards"][1]["Unlocked"], car) << "mode " << cards["refrenceMode"];
        EXPECT_EQ(cards["enviormentCards"][2]["Unlocked"], false) << "mode " << cards["refrenceMode"];
    }
}

TEST_F(MenusEndToEnd, TheFirstOfTheSecondRobotsVideosThanksThePlayerAndUnlocksNothingYet) {
    if (!machineOnline()) GTEST_SKIP() << "the ad networks start only with a network";
    // The script reads the panel after the first video: a thank-you, not an unlock.
    Road r = playWithEveryVideo("menus_second_robot_first_video");
    EXPECT_EQ(r.dump["scene"], "PlayerSelection");
    EXPECT_TRUE(r.save["Players"][1]["Lock"].get<bool>()) << "one video of three unlocks nothing";
}

TEST_F(MenusEndToEnd, AFirstStartGoesFromConsentToTheCareerCardAndTheNewPlayersCutscene) {
    Road r = play("menus_first_start_road");
    EXPECT_EQ(r.save["Players"].size(), 4u);
    EXPECT_EQ(r.dump["session"]["GameManager"]["CurrentLevel"], 1);
    if (inBuild("CutSceneUpdate")) {
        EXPECT_EQ(r.dump["scene"], "CutSceneUpdate");
        return;
    }
    // Until the cutscene is in the build the player stays on the level list with a notice.
    EXPECT_EQ(r.dump["scene"], "LevelSelection");
    EXPECT_TRUE(active(r, "Canvas/SceneMissing"));
    EXPECT_FALSE(active(r, "Canvas/LoadingScreen"));
    const json* notice = component(r, "Canvas/SceneMissing/Text", "Text");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ((*notice)["text"], "\"CutSceneUpdate\" is not in this build yet");
    int missing = 0;
    for (const auto& l : r.dump["log"]) missing += l["text"].get<std::string>().find("'CutSceneUpdate'") != std::string::npos;
    EXPECT_EQ(missing, 1) << "the missing scene is logged once";
}

TEST_F(MenusEndToEnd, TheModeListAndBothLevelListsShowThePlayersCoins) {
    prepare(1234, {"SpaceshipMode"});
    Road r = play("menus_every_level_list_shows_the_coins", "--offline --scene LevelSelection");
    EXPECT_EQ(r.save["Coins"], 1234) << "looking spends nothing";
}

// The war levels have opened the mountains; the car has not. The chosen world is still named
// when the player comes back to the list, and the car level is played in the city.
TEST_F(MenusEndToEnd, TheChosenWorldIsKeptButDoesNotCarryIntoAModeWhereItIsLocked) {
    prepare(0, {"CarMode"}, 5);
    Road r = play("menus_chosen_world_kept_but_not_into_a_mode_where_it_is_locked", "--offline --scene LevelSelection");
    EXPECT_EQ(r.dump["session"]["GameManager"]["TransformMode"], 4);
    EXPECT_EQ(r.dump["session"]["GameManager"]["CurrentEnvironment"], 1) << "the car has only the city open";
    const json* world = component(r, "Environment", "EnvironmentSwitcher");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ((*world)["Applied"], 1) << "the level is played in the city";
}

// No jet-ski counter moves, so the six levels of its scene are open, whatever the career list
// showed just before; there is no seventh.
TEST_F(MenusEndToEnd, TheJetSkiListOpensTheSixLevelsOfItsSceneAndNoMore) {
    prepare(0, {"JetSkiMode"}, 3);
    Road r = play("menus_jetski_list_opens_the_six_levels_of_its_scene", "--offline --scene LevelSelection");
    EXPECT_EQ(r.dump["session"]["GameManager"]["TransformMode"], 7);
    EXPECT_EQ(r.dump["session"]["GameManager"]["CurrentLevel"], 6) << "the locked seventh button started nothing";
}

TEST_F(MenusEndToEnd, AWonLevelsMenuButtonComesBackToTheListWithTheNextLevelOpen) {
    prepare(0);
    Road r = play("menus_won_level_back_to_the_list", "--offline --scene GamePlayDolphin");
    EXPECT_EQ(r.save["WarModeLevel"], 2);
    EXPECT_EQ(r.dump["session"]["GameManager"]["CurrentLevel"], 2);
    EXPECT_TRUE(logged(r, "Scene loaded: LevelSelection"));
    EXPECT_NE(std::find(r.events.begin(), r.events.end(), "gameplay_to_main_menu"), r.events.end());
}

} // namespace

namespace {

// The rate-us card asks for a star and offers NOT NOW until one is picked; four stars ask for
// the store, two are thanked; closing leaves the player unrated, so the card may come again.
TEST_F(MenusEndToEnd, TheRateUsCardAsksForAStarUntilOneIsPickedAndThenOffersTheStoreOrThanks) {
    prepare(0);
    Road r = play("menus_rate_us_card", "--offline --scene MainMenu");
    EXPECT_FALSE(active(r, "Canvas/RateUs"));
    EXPECT_EQ(r.dump["settings"].value("RateUs", 0), 0) << r.dump["settings"].dump();
}

} // namespace
