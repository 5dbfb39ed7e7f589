// The harbour city played through by the game binary, headless, from the scripts beside this
// file: each script sets the menu choices, loads "GamePlayDolphin" and plays a level the way a
// player and the enemies would (kills are reported through the handler's kill calls, hits as
// "TakeDamage" messages, coins by walking through the rings). The scripts check the world as
// they go; the test then reads what the run left behind: the save file, the analytics lines
// and the final state of the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBinary.h"
#include "engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

using test::kScripts;

struct Played {
    json dump;                 // the world and session at the end of the run
    json save;                 // SavedGame.json as the run left it
    std::vector<json> events;  // analytics.jsonl, one event a line
};

class HarbourCity : public ::testing::Test {
protected:

    // Runs one script; its failed expectations fail the test with the runner's message.
    Played play(const std::string& script) {
        Played p;
        fs::path dump = dir_ / (script + ".dump.json");
        test::GameRun r = test::runGame("--headless --quiet --scene GamePlayDolphin --data-dir " + data().string() +
                                        " --script " + (kScripts / (script + ".json")).string() + " --dump " + dump.string());
        EXPECT_EQ(r.status, 0) << r.output;
        p.dump = test::readJsonFile(dump);
        p.save = test::readJsonFile(data() / "SavedGame.json");
        std::ifstream lines(data() / "analytics.jsonl");
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) p.events.push_back(json::parse(line, nullptr, false));
        return p;
    }
    fs::path data() const { return dir_ / "data"; }

    static std::vector<std::string> eventNames(const Played& p) {
        std::vector<std::string> names;
        for (const auto& e : p.events) names.push_back(e.value("name", ""));
        return names;
    }
    static std::vector<std::string> problems(const Played& p) {
        std::vector<std::string> out;
        for (const auto& l : p.dump["log"])
            if (l["level"] != "info") out.push_back(l["level"].get<std::string>() + ": " + l["text"].get<std::string>());
        return out;
    }

    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
};

using Names = std::vector<std::string>;

TEST_F(HarbourCity, WarLevelOneIsWonByKillsAndPaysForThem) {
    Played p = play("war_level1_won_by_kills");
    EXPECT_EQ(p.save["WarModeLevel"], 2) << "the war counter moved on to level 2";
    EXPECT_EQ(p.save["Coins"], 6 * 15) << "every kill paid at once, nothing else";
    EXPECT_EQ(p.dump["session"]["SaveData"], p.save) << "the live progress is what was saved";
    EXPECT_EQ(p.dump["timeScale"], 0.0) << "the game is frozen behind the panel";
    EXPECT_EQ(eventNames(p), (Names{"careermode_gameplay_1_started", "careermode_gameplay_1_completed"}));
    ASSERT_EQ(p.events.size(), 2u);
    EXPECT_EQ(p.events[1]["parameters"], (json{{"gameplay_1_completed", "1"}}));
    EXPECT_EQ(problems(p), Names{}) << "a clean level logs no warning or error";
}

TEST_F(HarbourCity, WarLevelTwoIsLostWhenTheCountDownRunsOut) {
    Played p = play("war_level2_lost_on_time");
    EXPECT_EQ(p.save["WarModeLevel"], 1);
    EXPECT_EQ(p.dump["timeScale"], 0.0);
    EXPECT_EQ(p.dump["session"]["GameManager"]["GameStatus"], "Loose");
    EXPECT_EQ(eventNames(p), (Names{"careermode_gameplay_2_started", "careermode_gameplay_2_failed"}));
}

TEST_F(HarbourCity, ALevelIsLostOnceWhenTheRobotIsDestroyed) {
    Played p = play("war_level3_lost_by_death");
    EXPECT_EQ(p.save["WarModeLevel"], 1);
    EXPECT_EQ(p.dump["session"]["GameManager"]["GameStatus"], "Loose");
    EXPECT_EQ(eventNames(p), (Names{"careermode_gameplay_3_started", "careermode_gameplay_3_failed"}))
        << "the hit after death reports no second loss";
}

TEST_F(HarbourCity, RingCoinsReachTheBalanceOnceHoweverOftenThePlayerPauses) {
    Played p = play("war_pause_twice_with_ring_coins");
    // 30 ring coins, paused twice, then the level won with 6 kills at 15 coins each: the
    // pauses and the level's own check pay the rings once.
    EXPECT_EQ(p.save["Coins"], 30 + 6 * 15);
    EXPECT_EQ(p.save["WarModeLevel"], 2);
}

TEST_F(HarbourCity, EscPausesAndResumesTheLevel) {
    // Esc at 1 s pauses, at 1.5 s resumes, at 2 s pauses again until the end of the run: the
    // game clock ran only for the 1.5 s between, whatever the real time.
    Played p = play("war_pause_by_key");
    EXPECT_EQ(p.dump["timeScale"], 0.0);
    EXPECT_NEAR(p.dump["time"].get<double>(), 1.5, 0.05);
}

TEST_F(HarbourCity, JumpAndAimPressedUnderThePausePanelAreNotCarriedOutOnResuming) {
    // Space and Z pressed while paused: the robot stays on the ground and out of the aiming
    // view when play goes on; pressed in play afterwards, each works at once.
    Played p = play("war_controls_wait_under_the_pause_panel");
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, NextLevelAndRetryReloadTheScene) {
    Played p = play("war_next_level_and_retry");
    EXPECT_EQ(p.dump["scene"], "GamePlayDolphin");
    EXPECT_EQ(p.dump["session"]["GameManager"]["CurrentLevel"], 2);
    EXPECT_EQ(p.dump["session"]["GameManager"]["OnLevelComplete"], true);
    EXPECT_EQ(p.dump["timeScale"], 1.0) << "retry unfreezes the game";
    EXPECT_EQ(eventNames(p), (Names{"careermode_gameplay_1_started", "careermode_gameplay_1_completed", "gameplay_to_next_level",
                                    "careermode_gameplay_2_started", "gameplay_to_replay_level", "careermode_gameplay_2_started"}));
    int loads = 0;
    for (const auto& l : p.dump["log"]) loads += l["text"] == "Scene loaded: GamePlayDolphin";
    EXPECT_EQ(loads, 4) << "the run's own load, the script's, the next level and the retry";
}

TEST_F(HarbourCity, TheLastLevelShowsTheFinalPanelAndGoesNoFurther) {
    Played p = play("war_last_level_final_panel");
    EXPECT_EQ(eventNames(p), (Names{"careermode_gameplay_6_started", "careermode_gameplay_completed"}));
    EXPECT_EQ(p.save["Coins"], 20 * 15);
    EXPECT_EQ(p.save["WarModeLevel"], 1) << "replaying the last level of an earlier counter does not move it";
    EXPECT_EQ(p.dump["session"]["GameManager"]["CurrentLevel"], 6);
}

TEST_F(HarbourCity, TheCarModeStartsInTheCarWithoutATransformation) {
    Played p = play("car_mode_starts_in_the_car");
    EXPECT_EQ(p.save["CarModeLevel"], 1);
    EXPECT_EQ(problems(p), Names{});
    for (const auto& o : p.dump["objects"])
        if (o["path"] == "AllPlayers/PlayerCar") {
            EXPECT_TRUE(o["activeSelf"].get<bool>());
            EXPECT_NEAR(o["position"][1].get<double>(), -238.2 + 0.08, 0.15) << "the car came down onto the apron, on its springs";
        }
}

TEST_F(HarbourCity, TheBikeBoughtWithCoinsTurnsBackIntoTheRobotWhenItsTimeIsUp) {
    Played p = play("war_bike_bought_with_coins");
    EXPECT_EQ(p.save["Coins"], 0) << "100 ring coins paid for the bike at its price of 100";
    bool timerOff = false;
    for (const auto& l : p.dump["log"]) timerOff |= l["text"] == "Timer Off";
    EXPECT_FALSE(timerOff) << "a bought ride has its count-down";
}

TEST_F(HarbourCity, TheBikeOfferShortOfCoinsShowsItsLockedBuyButtonAndATapOnItBuysNothing) {
    Played p = play("war_bike_offer_short_of_coins");
    EXPECT_EQ(p.save["Coins"], 0) << "nothing was spent";
    EXPECT_EQ(problems(p), Names{}) << "the locked button does not even try to buy";
}

TEST_F(HarbourCity, ANoVideoTapDuringTheWaitAfterTheLastKillStillWinsTheLevel) {
    Played p = play("war_no_video_tap_keeps_the_won_level");
    EXPECT_EQ(p.save["WarModeLevel"], 2);
    EXPECT_EQ(eventNames(p), (Names{"careermode_gameplay_1_started", "careermode_gameplay_1_completed"}));
}

// --- fights, played through the input layer alone ------------------------------------------

// The component of the given type on the object at path in a dump, or null.
const json* componentOf(const Played& p, const std::string& path, const std::string& type) {
    for (const auto& o : p.dump["objects"])
        if (o["path"] == path)
            for (const auto& c : o["components"])
                if (c["type"] == type) return &c;
    return nullptr;
}

TEST_F(HarbourCity, APunchedAndKickedRobotDiesAndCountsAKill) {
    Played p = play("war_fight_punch_and_kick");
    const json* brain = componentOf(p, "Levels/Level1/Enemies/Melee4", "BaseBehaviour");
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ((*brain)["isDead"], true);
    EXPECT_EQ((*brain)["Health"], 0.0) << "1000 health: two blows of 600, the rest of the second ignored";
    EXPECT_EQ(p.save["Coins"], 20) << "a war kill pays 20 at once";
    EXPECT_EQ(problems(p), Names{});
}

// The robot steps into the avenue's westbound lane and turns to face the oncoming traffic: the
// first car stops short of it, and the robot blows it up, walking up to punch it or aiming a
// little low to shoot it (the robot's gun stands higher than a saloon's roof).
struct StreetKill {
    const char* how;
    const char* script;
    double robotX; // where the robot stands at the end, in the lane
    double robotZ;
};

class HarbourStreets : public HarbourCity, public ::testing::WithParamInterface<StreetKill> {};

TEST_P(HarbourStreets, ACarStopsShortOfTheRobotInItsLaneAndBlowsUpForTheKillReward) {
    Played p = play(GetParam().script);
    EXPECT_EQ(p.save["Coins"], 15) << "a vehicle kill pays 15 at once";
    int blasts = 0;
    for (const auto& l : p.dump["log"]) blasts += l["text"] == "Tha Tha";
    EXPECT_EQ(blasts, 1) << "one car blown up once, whatever else the blows or shots reached";
    const json* robot = nullptr;
    for (const auto& o : p.dump["objects"])
        if (o["path"] == "AllPlayers/PlayerRobot") robot = &o;
    ASSERT_NE(robot, nullptr);
    EXPECT_NEAR((*robot)["position"][2].get<double>(), GetParam().robotZ, 0.5) << "no car shoved the robot out of the lane";
    EXPECT_NEAR((*robot)["position"][0].get<double>(), GetParam().robotX, 1.0) << "nor along it";
    EXPECT_EQ(problems(p), Names{});
}

INSTANTIATE_TEST_SUITE_P(Avenue, HarbourStreets, ::testing::Values(
    StreetKill{"punched", "war_street_car_punched_pays_the_kill", -96.3, -37.7},
    StreetKill{"shot", "war_street_car_shot_pays_the_kill", -99.2, -36.3}),
    [](const ::testing::TestParamInfo<StreetKill>& i) { return std::string(i.param.how); });

TEST_F(HarbourCity, TheRobotAimsAtAnEnemyAndShootsItDown) {
    Played p = play("war_fight_aim_and_shoot");
    const json* gun = componentOf(p, "AllPlayers/PlayerRobot", "aimNshoot");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ((*gun)["isAiming"], false) << "the second aim press left the aiming view";
    EXPECT_EQ(p.save["Coins"], 20);
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, LandingFromAJumpHurtsTheRobotsWithinTheShockWave) {
    Played p = play("war_fight_shock_wave_on_landing");
    // Only the robot that had come within 20 m took the 20; no robot died.
    int hurt = 0;
    for (int i = 1; i <= 5; ++i) {
        const json* brain = componentOf(p, "Levels/Level1/Enemies/Melee" + std::to_string(i), "BaseBehaviour");
        ASSERT_NE(brain, nullptr);
        hurt += (*brain)["Health"] == 980.0;
        EXPECT_EQ((*brain)["isDead"], false);
    }
    EXPECT_EQ(hurt, 1);
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, TheShockRingPassingCloseByHurtsARobotAsAPowerAttack) {
    // Fired as a robot closes in a little off the robot's heading: the ring passes it by
    // within its power-attack volume (two messages of 200) and hurts nobody else.
    Played p = play("war_fight_shock_ring_hurts_a_robot_beside_it");
    int hurt = 0;
    for (const char* name : {"Melee1", "Melee2", "Melee3", "Melee4", "Melee5", "Melee6", "Melee7"}) {
        const std::string path = std::string("Levels/Level2/Enemies/") + name;
        const json* brain = componentOf(p, path, "BaseBehaviour");
        ASSERT_NE(brain, nullptr) << path;
        hurt += (*brain)["Health"] != 1200.0;
    }
    EXPECT_EQ(hurt, 1);
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, AGroupOfEnemiesBringsTheRobotDownAndTheLevelIsLostOnce) {
    Played p = play("war_fight_killed_by_a_group");
    EXPECT_EQ(p.dump["session"]["GameManager"]["GameStatus"], "Loose");
    EXPECT_EQ(p.save["WarModeLevel"], 1);
    EXPECT_EQ(eventNames(p), (Names{"careermode_gameplay_6_started", "careermode_gameplay_6_failed"}))
        << "bullets that keep coming after the end report no second loss";
    const json* line = componentOf(p, "Canvas/Panels/LevelFailed/Card/Coins", "Text");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ((*line)["text"], '+' + std::to_string(p.save["Coins"].get<int>()) + " COINS")
        << "the lost panel tells what the kills before the end paid";
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, WarLevelOneIsWonByFighting) {
    Played p = play("war_level1_won_by_fighting");
    EXPECT_EQ(p.save["WarModeLevel"], 2);
    EXPECT_EQ(eventNames(p), (Names{"careermode_gameplay_1_started", "careermode_gameplay_1_completed"}));
    int dead = 0;
    for (int i = 1; i <= 5; ++i) {
        const json* brain = componentOf(p, "Levels/Level1/Enemies/Melee" + std::to_string(i), "BaseBehaviour");
        ASSERT_NE(brain, nullptr);
        dead += (*brain)["isDead"] == true;
    }
    EXPECT_EQ(dead, 4) << "four kills win the level; the fifth robot is spared";
    EXPECT_EQ(problems(p), Names{});
}

} // namespace

namespace {

// --- the enemies of the forms ----------------------------------------------------------------

std::vector<const json*> objectsUnder(const Played& p, const std::string& parent) {
    std::vector<const json*> out;
    for (const auto& o : p.dump["objects"]) {
        const std::string path = o["path"];
        if (path.rfind(parent + "/", 0) == 0 && path.find('/', parent.size() + 1) == std::string::npos && o["activeSelf"] == true)
            out.push_back(&o);
    }
    return out;
}

// The enemies a spawner has out at the end of the run (its active children but its points).
std::vector<const json*> enemiesOf(const Played& p, const std::string& spawner) {
    std::vector<const json*> out;
    for (const json* o : objectsUnder(p, spawner))
        if ((*o)["path"] != spawner + "/SpawnPoints") out.push_back(o);
    return out;
}

const json* objectAt(const Played& p, const std::string& path) {
    for (const auto& o : p.dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// What is left of the player's health: the fill of the HUD's health bar, 0 to 1.
float healthLeft(const Played& p) {
    const json* fill = componentOf(p, "Canvas/HUD/Health/Fill", "Image");
    return fill ? (*fill)["fillAmount"].get<float>() : -1.0f;
}

// The enemies' shots hit the player (for the reason given) and the player lived through them.
void expectHurtButAlive(const Played& p, const char* why) {
    const float health = healthLeft(p);
    EXPECT_LT(health, 1.0f) << why;
    EXPECT_GT(health, 0.0f);
}

float distance(const json& a, const json& b) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = a[i].get<float>() - b[i].get<float>();
        sum += d * d;
    }
    return std::sqrt(sum);
}

TEST_F(HarbourCity, PursuersOfTheFlyingFormHoverAtTheirDistanceFireAndChaseAgainWhenItFliesOff) {
    // The script checks the first pursuer: firing as it hovers, chasing while the form flies
    // off, firing again once it has caught up.
    Played p = play("fly_mode_pursuers_hover_fire_and_chase");
    const json* spawner = componentOf(p, "EnemySpawners/FlyingEnemySpawner", "DroneEnemySpawner");
    ASSERT_NE(spawner, nullptr);
    const int wave = (*spawner)["spawnedCount"];
    EXPECT_GE(wave, 3);
    EXPECT_LE(wave, 5);
    const std::vector<const json*> pursuers = enemiesOf(p, "EnemySpawners/FlyingEnemySpawner");
    ASSERT_EQ(static_cast<int>(pursuers.size()), wave);
    const json* form = objectAt(p, "AllPlayers/FlyingObject");
    ASSERT_NE(form, nullptr);
    for (const json* o : pursuers) {
        const float d = distance((*o)["position"], (*form)["position"]);
        EXPECT_GT(d, 28.0f) << "every pursuer hovers at its distance, none rams the form";
        EXPECT_LT(d, 34.0f);
    }
    expectHurtButAlive(p, "their shots hit the form");
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, SpaceshipLevelOneIsWonByShootingDownFourShipsWhileFiveStayAlive) {
    // Fired through the input layer alone: the stick, FIRE and BRAKE.
    Played p = play("spaceship_level1_won_by_shooting");
    EXPECT_EQ(p.save["SpaceshipModeLevel"], 2) << "the spaceship counter moved on";
    EXPECT_EQ(p.save["WarModeLevel"], 1) << "and no other";
    EXPECT_EQ(p.save["Coins"], 4 * 15) << "every ship paid its kill";
    const json* ships = componentOf(p, "EnemySpawners/SpaceShipEnemySpawner", "SpaceShipEnemySpawner");
    ASSERT_NE(ships, nullptr);
    EXPECT_EQ((*ships)["enemiesKilled"], 4);
    EXPECT_EQ((*ships)["enemiesSpawned"], 5) << "every ship lost was replaced";
    EXPECT_EQ(eventNames(p), (Names{"spaceshipmode_gameplay_1_started", "spaceshipmode_gameplay_1_completed"}));
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, ShipsComeBackFromTheirPoolsWholeAndEachTimeOneFallsItPays) {
    // Level 4 asks for ten ships; turning with FIRE held the ship shoots them down while the
    // spawner keeps five alive from one pool per kind. Ten kills among fewer ships than that
    // means at least one ship was shot down, came back and was shot down again.
    Played p = play("spaceship_level4_won_shooting_pooled_ships_down_twice");
    const json* spawner = componentOf(p, "EnemySpawners/SpaceShipEnemySpawner", "SpaceShipEnemySpawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ((*spawner)["enemiesKilled"], 10);
    const json* handler = componentOf(p, "Handler", "Handler");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ((*handler)["KillsCount"], 10.0) << "every fall paid its kill";
    EXPECT_EQ(p.save["Coins"], 10 * 15);
    int ships = 0, alive = 0;
    for (const auto& o : p.dump["objects"]) {
        const std::string path = o["path"];
        if (path.rfind("EnemySpawners/SpaceShipEnemySpawner/Ships/", 0) != 0 || std::count(path.begin(), path.end(), '/') != 3)
            continue;
        ++ships;
        // Ships of a kind share a name, so each one's health is read off its own entry.
        const json* health = nullptr;
        for (const auto& c : o["components"])
            if (c["type"] == "SpaceShipHeath") health = &c;
        ASSERT_NE(health, nullptr) << path;
        if (o["activeSelf"] == true) {
            ++alive;
            EXPECT_EQ((*health)["isDead"], false) << "a ship out of its pool is alive again";
        } else {
            EXPECT_EQ((*health)["isDead"], true) << "only the fallen wait in the pools";
        }
    }
    EXPECT_EQ(alive, 5);
    EXPECT_LT(ships, 10) << "fewer ships than kills: one of them fell twice";
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, TwentySpaceshipKillsRaiseTheShipsAliveByOneOnTheLastLevel) {
    // The last level asks for 24 ships: turning with FIRE held and the nose weaving gently,
    // the ship shoots down more than 20, and the fleet of five grows to six at the 20th.
    Played p = play("spaceship_last_level_fleet_grows_after_20_kills");
    const json* spawner = componentOf(p, "EnemySpawners/SpaceShipEnemySpawner", "SpaceShipEnemySpawner");
    ASSERT_NE(spawner, nullptr);
    const int killed = (*spawner)["enemiesKilled"];
    EXPECT_GE(killed, 24) << "the level's kill target";
    EXPECT_LT(killed, 40) << "too few kills for a second extra ship";
    EXPECT_EQ((*spawner)["maxEnemies"], 6);
    EXPECT_EQ((*spawner)["enemiesSpawned"], 6) << "the ship lost after the 20th was replaced by two";
    EXPECT_EQ(static_cast<int>(enemiesOf(p, "EnemySpawners/SpaceShipEnemySpawner/Ships").size()), 6) << "six ships fly";
    const json* handler = componentOf(p, "Handler", "Handler");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ((*handler)["KillsCount"], static_cast<double>(killed)) << "every fall paid its kill";
    Names growth;
    for (const auto& l : p.dump["log"])
        if (l["text"].get<std::string>().rfind("Enemy fleet grows", 0) == 0) growth.push_back(l["text"]);
    EXPECT_EQ(growth, Names{"Enemy fleet grows: 20 ships shot down, 6 at a time from now on"}) << "once, at the 20th kill";
    expectHurtButAlive(p, "five and then six ships fired at it all the way");
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, DroneModeMeetsAWaveOfThreeToFiveDronesThatAppearsOutOfReachOfThePlayer) {
    Played p = play("drone_mode_first_wave_beyond_min_range");
    const json* spawner = componentOf(p, "EnemySpawners/DroneEnemySpawner", "DroneEnemySpawner");
    ASSERT_NE(spawner, nullptr);
    const int wave = (*spawner)["spawnedCount"];
    EXPECT_GE(wave, 3);
    EXPECT_LE(wave, 5);
    const json* drone = objectAt(p, "AllPlayers/DroneRobot");
    ASSERT_NE(drone, nullptr);
    int drones = 0;
    for (const json* o : enemiesOf(p, "EnemySpawners/DroneEnemySpawner")) {
        ++drones;
        // They only close in after they appear, so farther than the band's 25 m now means
        // farther then.
        EXPECT_GT(distance((*o)["position"], (*drone)["position"]), 25.0f);
    }
    EXPECT_EQ(drones, wave);
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, DroneModesGunShootsDownADroneOfTheFirstWaveAndThePointsCount) {
    // The drone turns slowly on the spot with FIRE held: the wave drone that closes in from
    // behind falls to its lasers and pays its kill; the rest of the wave flies on.
    Played p = play("drone_mode_gun_shoots_down_a_wave_drone");
    const json* handler = componentOf(p, "Handler", "Handler");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ((*handler)["KillsCount"], 1.0);
    expectHurtButAlive(p, "the wave's drones hover and fire at it");
    // The fallen drone waits, put away, in the spawner's pool.
    int dead = 0, alive = 0;
    for (const auto& o : p.dump["objects"]) {
        if (o["path"] != "EnemySpawners/DroneEnemySpawner/EnemyDrone") continue;
        for (const auto& c : o["components"])
            if (c["type"] == "EnemyHealthManager") (c["isDead"] == true ? dead : alive) += 1;
    }
    EXPECT_EQ(dead, 1);
    EXPECT_GE(alive, 2) << "a wave is three to five drones";
    const json* spawner = componentOf(p, "EnemySpawners/DroneEnemySpawner", "DroneEnemySpawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ((*spawner)["spawnedCount"], alive) << "the spawner counts the drone it lost";
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, WaterCreaturesKeepToTheirLoopsUntilTheDolphinIsNearThenCloseInAndBiteIt) {
    // On foot to the slipway, into the water, then the dolphin keeps still. The first wave
    // appears when the water form has been out two seconds (the script checks the spawner was
    // empty before), 25 m or more away; eleven seconds later the creatures within 100 m have
    // come to it and the others still swim the loops of their spawn points.
    Played p = play("water_enemies_close_in_on_the_dolphin");
    const json* dolphin = objectAt(p, "AllPlayers/DolphinRobot");
    ASSERT_NE(dolphin, nullptr);
    const json* spawner = componentOf(p, "EnemySpawners/WaterEnemySpawner", "DroneEnemySpawner");
    ASSERT_NE(spawner, nullptr);
    const std::vector<const json*> creatures = enemiesOf(p, "EnemySpawners/WaterEnemySpawner");
    EXPECT_EQ((*spawner)["spawnedCount"], creatures.size());
    EXPECT_GE(creatures.size(), 3u);
    int arrived = 0, looping = 0;
    for (const json* o : creatures) {
        const json* ai = nullptr;
        const json* mover = nullptr;
        for (const auto& c : (*o)["components"]) {
            if (c["type"] == "Dolphin_Enemy_AI") ai = &c;
            if (c["type"] == "PathMover") mover = &c;
        }
        ASSERT_NE(ai, nullptr);
        ASSERT_NE(mover, nullptr);
        const float d = distance((*o)["position"], (*dolphin)["position"]);
        const float stop = (*ai)["stoppingDistance"];
        if (d < 100.0f) {
            EXPECT_NEAR((*ai)["dis"].get<float>(), d, 0.5f) << "a creature within 100 m swims at the dolphin";
            EXPECT_GT(d, stop - 0.5f) << "and stops short of it";
            arrived += d < stop + 0.5f;
            continue;
        }
        // Out of range: on the loop round its spawn point, at the surface or just below.
        const json& path = (*mover)["waypoints"];
        ASSERT_EQ(path.size(), 4u);
        json centre = json::array({0.0, 0.0, 0.0});
        for (const auto& w : path)
            for (int i = 0; i < 3; ++i) centre[i] = centre[i].get<float>() + w[i].get<float>() / 4.0f;
        EXPECT_LT(distance((*o)["position"], centre), 15.0f) << "it keeps to its loop";
        ++looping;
    }
    EXPECT_GE(arrived, 2) << "creatures that spawned 25 m or more off are at their stopping distance now";
    EXPECT_GE(looping, 1);
    expectHurtButAlive(p, "their guns hit the dolphin");
    EXPECT_EQ(problems(p), Names{});
}

TEST_F(HarbourCity, DroneModeLevelOneIsWonByShootingDownTheFirstWaveAndOneOfTheNext) {
    // Level 1 from the map (the mode table checks the win and the save), up above the quay
    // railings, then a slow turn on the spot with FIRE held. The first wave is three drones
    // (the script checks it); the kill that wins the level falls from the wave that came when
    // the third drone fell.
    fs::create_directories(data());
    std::ofstream(data() / "settings.json") << R"({"Tutorial": {"type": "int", "value": 1},
        "DroneMode": {"type": "int", "value": 1}})";
    Played p = play("drone_mode_level1_won_from_the_level_selection");
    EXPECT_EQ(p.save["Coins"], 4 * 15) << "four drones at 50 points a kill make level 1's 200";
    const json* handler = componentOf(p, "Handler", "Handler");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ((*handler)["KillsCount"], 4.0);
    EXPECT_GT(healthLeft(p), 0.0f) << "the drone came through";
    const json* spawner = componentOf(p, "EnemySpawners/DroneEnemySpawner", "DroneEnemySpawner");
    ASSERT_NE(spawner, nullptr);
    const json* drone = objectAt(p, "AllPlayers/DroneRobot");
    ASSERT_NE(drone, nullptr);
    const std::vector<const json*> wave = enemiesOf(p, "EnemySpawners/DroneEnemySpawner");
    for (const json* o : wave)
        EXPECT_GT(distance((*o)["position"], (*drone)["position"]), (*spawner)["minRange"].get<float>())
            << "the second wave came out of reach and keeps its hover distance";
    EXPECT_GE(wave.size(), 1u) << "the rest of the second wave is still up";
    EXPECT_EQ((*spawner)["spawnedCount"], wave.size());
    EXPECT_EQ(problems(p), Names{});
}

// --- enemies under the pause panel -------------------------------------------------------------

// A fight paused by Esc: the script of a run where the enemies are at the player, cut at the
// moment of the pause.
struct PausedFight {
    const char* name;
    const char* script;
    double pauseAt; // s: the enemies are firing at the player by then
};

std::ostream& operator<<(std::ostream& os, const PausedFight& c) { return os << c.name; }

class EnemiesUnderThePausePanel : public HarbourCity, public ::testing::WithParamInterface<PausedFight> {
protected:
    // The run's script up to the pause, then Esc.
    fs::path pausedScript() const {
        const PausedFight& c = GetParam();
        const json whole = test::readJsonFile(kScripts / (std::string(c.script) + ".json"));
        json cut = json::array();
        for (const auto& a : whole) {
            if (a.contains("at") && a["at"].get<double>() >= c.pauseAt) break;
            cut.push_back(a);
        }
        cut.push_back({{"at", c.pauseAt}, {"action", "key"}, {"key", "Escape"}});
        cut.push_back({{"at", c.pauseAt + 0.2}, {"action", "expectActive"}, {"path", "Canvas/Panels/PauseMenu"}, {"value", true}});
        const fs::path out = dir_ / (std::string(c.name) + ".json");
        std::ofstream(out) << cut.dump(1);
        return out;
    }
    // The world after `seconds` of the run (the frame time is the runner's 1/60 s).
    Played runFor(const fs::path& script, double seconds, const std::string& name) {
        Played p;
        const fs::path dump = dir_ / (name + ".dump.json");
        test::GameRun r = test::runGame("--headless --quiet --scene GamePlayDolphin --data-dir " + (dir_ / name).string() +
                                        " --script " + script.string() + " --frames " + std::to_string(static_cast<int>(seconds * 60.0)) +
                                        " --dump " + dump.string());
        EXPECT_EQ(r.status, 0) << r.output;
        p.dump = test::readJsonFile(dump);
        return p;
    }
};

TEST_P(EnemiesUnderThePausePanel, NoEnemyMovesFiresOrHitsWhileThePauseHolds) {
    const PausedFight& c = GetParam();
    const fs::path script = pausedScript();
    const Played atPause = runFor(script, c.pauseAt + 0.3, "at_pause");
    const Played later = runFor(script, c.pauseAt + 5.0, "five_seconds_later");
    ASSERT_EQ(atPause.dump["timeScale"], 0.0);
    EXPECT_LT(healthLeft(atPause), 1.0f) << "the enemies had been hitting the player before the pause";
    EXPECT_EQ(healthLeft(later), healthLeft(atPause)) << "no hit lands under the pause panel";
    // Everything of the world (enemies, their shots and the player's forms; the canvas aside)
    // stands where it stood: a shot fired under the panel would appear from its pool or as a
    // new object. Objects are listed in the order they were made, and shots share one name.
    auto world = [](const Played& p) {
        std::vector<const json*> out;
        for (const auto& o : p.dump["objects"])
            if (o["path"].get<std::string>().rfind("Canvas", 0) != 0) out.push_back(&o);
        return out;
    };
    const std::vector<const json*> before = world(atPause), after = world(later);
    ASSERT_EQ(after.size(), before.size()) << "objects appeared or went under the pause panel";
    for (size_t i = 0; i < before.size(); ++i) {
        const json& a = *before[i];
        const json& b = *after[i];
        const std::string path = a["path"];
        ASSERT_EQ(b["path"], path);
        EXPECT_EQ(b["activeSelf"], a["activeSelf"]) << path;
        EXPECT_EQ(b["position"], a["position"]) << path << " moved";
        EXPECT_EQ(b["rotation"], a["rotation"]) << path << " turned";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fights, EnemiesUnderThePausePanel,
    ::testing::Values(
        // The last war level's melee and shooting robots round the robot.
        PausedFight{"melee_and_shooting_robots", "war_fight_killed_by_a_group", 20.0},
        // The flying form's pursuers, hovering and firing (the drones fly and fire as they do).
        PausedFight{"pursuers", "fly_mode_pursuers_hover_fire_and_chase", 10.0},
        // The water creatures closing in on the dolphin and biting it.
        PausedFight{"water_creatures", "water_enemies_close_in_on_the_dolphin", 26.0}),
    [](const ::testing::TestParamInfo<PausedFight>& info) { return std::string(info.param.name); });

} // namespace
