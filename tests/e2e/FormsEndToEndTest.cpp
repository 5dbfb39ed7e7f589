// Every form of the robot driven through the harbour city by the game binary, headless, with
// the input layer alone (stick axes, hold buttons, clicks): the scripts beside this file check
// the moments on the way (the water form offered, the return button, the crocodile's switch
// between water and land, the lost level), and the tests read where each form ended up, how it
// faces and where its camera is.
#include <gtest/gtest.h>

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
constexpr double kGround = -238.2; // the harbour's land
constexpr double kWater = -239.4;  // its water surface

struct Pose {
    double x = 0, y = 0, z = 0, heading = 0;
    bool active = false;
};

class HarbourForms : public ::testing::Test {
protected:

    // Runs one script to its end; its failed expectations fail the test with the runner's words.
    void play(const std::string& script, double seconds) {
        fs::path dump = dir_ / (script + ".dump.json");
        test::GameRun r = test::runGame("--headless --quiet --scene GamePlayDolphin --data-dir " + (dir_ / "data").string() +
                                        " --script " + (kScripts / (script + ".json")).string() + " --seconds " +
                                        std::to_string(seconds) + " --dump " + dump.string());
        EXPECT_EQ(r.status, 0) << r.output;
        dump_ = test::readJsonFile(dump);
    }
    Pose pose(const std::string& path) const {
        for (const auto& o : dump_["objects"])
            if (o["path"] == path)
                return {o["position"][0].get<double>(), o["position"][1].get<double>(), o["position"][2].get<double>(),
                        o["rotation"][1].get<double>(), o["activeInHierarchy"].get<bool>()};
        ADD_FAILURE() << path << " is not in the dump";
        return {};
    }
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (const auto& l : dump_["log"])
            if (l["level"] != "info") out.push_back(l["level"].get<std::string>() + ": " + l["text"].get<std::string>());
        return out;
    }
    // The camera is behind the form: on the far side of it from where it faces, at about its
    // chase distance, and looking the same way.
    static void expectBehind(const Pose& form, const Pose& camera, double distance) {
        const double h = form.heading * M_PI / 180.0;
        const double fx = std::sin(h), fz = std::cos(h);
        const double dx = camera.x - form.x, dz = camera.z - form.z;
        const double along = dx * fx + dz * fz, across = -dx * fz + dz * fx;
        EXPECT_NEAR(along, -distance, 1.5) << "the camera sits behind the form";
        EXPECT_NEAR(across, 0.0, 1.5);
        EXPECT_NEAR(std::remainder(camera.heading - form.heading, 360.0), 0.0, 5.0) << "and looks where it faces";
        EXPECT_GT(camera.y, form.y);
    }

    testutil::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
    json dump_;
};

TEST_F(HarbourForms, TheCarDrivesThePromenadeEastPastTheContainersWithoutTouchingTheRailing) {
    play("forms_car_drives_the_promenade", 21.0);
    const Pose car = pose("AllPlayers/PlayerCar");
    EXPECT_TRUE(car.active);
    EXPECT_NEAR(car.x, 113.0, 8.0) << "about 150 m east along the promenade";
    EXPECT_GT(car.z, 54.0) << "north of the container yard";
    EXPECT_LT(car.z, 66.0) << "clear of the railing at z 69.8";
    EXPECT_NEAR(car.y, kGround, 0.15) << "on its wheels on the apron";
    EXPECT_NEAR(car.heading, 88.0, 8.0) << "still heading east: nothing knocked it round";
    expectBehind(car, pose("PlayerCameras/CarCamera"), 9.5);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(HarbourForms, TheBikeRidesThePromenadeAndStaysUpright) {
    play("forms_bike_rides_the_promenade", 21.0);
    const Pose bike = pose("AllPlayers/BikeRobot");
    EXPECT_TRUE(bike.active) << "the bike mode has no time limit";
    EXPECT_NEAR(bike.x, 93.0, 8.0);
    EXPECT_GT(bike.z, 50.0);
    EXPECT_LT(bike.z, 66.0);
    EXPECT_NEAR(bike.y, kGround, 0.15);
    EXPECT_NEAR(bike.heading, 90.0, 8.0);
    for (const auto& o : dump_["objects"])
        if (o["path"] == "AllPlayers/BikeRobot") {
            const double roll = std::remainder(o["rotation"][2].get<double>(), 360.0);
            EXPECT_NEAR(roll, 0.0, 1.0) << "upright";
        }
    expectBehind(bike, pose("PlayerCameras/BikeCamera"), 7.5);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

// The tower court's robots close on the bike as it rolls to a stop at x 58.7 and stand against
// its nose and flank; full throttle then must take it on east, not leave it pressing into them.
TEST_F(HarbourForms, TheBikeStoppedAmongRobotsRidesOutOnFullThrottle) {
    play("forms_bike_rides_out_of_a_pack_of_robots", 10.0);
    const Pose bike = pose("AllPlayers/BikeRobot");
    EXPECT_TRUE(bike.active);
    EXPECT_GT(bike.x, 70.0) << "more than 10 m on east in 2.5 s of full throttle";
    EXPECT_NEAR(bike.y, kGround, 0.15) << "on its wheels, not climbing a robot";
    EXPECT_NEAR(std::remainder(bike.heading - 90.0, 360.0), 0.0, 15.0) << "still heading east";
}

TEST_F(HarbourForms, TheDroneFliesOutOverTheHarbourAndLosesTheLevelInTheSea) {
    play("forms_drone_flown_into_the_sea_loses_the_level", 21.0);
    const Pose drone = pose("AllPlayers/DroneRobot");
    EXPECT_NEAR(drone.x, 2.0, 6.0) << "north over the quay, then east over the basin";
    EXPECT_NEAR(drone.z, 118.0, 6.0);
    EXPECT_LT(drone.y, kWater) << "it went down into the water";
    EXPECT_NEAR(drone.heading, 90.0, 8.0);
    expectBehind(drone, pose("PlayerCameras/DroneCamera"), 8.5);
    EXPECT_EQ(dump_["session"]["GameManager"]["GameStatus"], "Loose");
    EXPECT_EQ(problems(), std::vector<std::string>{}) << "the level is lost once";
}

TEST_F(HarbourForms, TheFlyingFormTakesOffBanksRoundAndStaysOverTheMap) {
    play("forms_flying_form_over_the_harbour", 21.0);
    const Pose jet = pose("AllPlayers/FlyingObject");
    EXPECT_TRUE(jet.active);
    EXPECT_NEAR(jet.x, 59.0, 10.0);
    EXPECT_NEAR(jet.z, 104.0, 10.0);
    EXPECT_LT(std::hypot(jet.x + 40.0, jet.z - 40.0), 150.0) << "inside its map circle";
    EXPECT_GT(jet.y, kGround + 8.0) << "above its floor";
    expectBehind(jet, pose("PlayerCameras/FlyingCamera"), 12.0);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(HarbourForms, RobotToCarToRobotToDroneKeepsTheFacingEachTime) {
    play("forms_robot_car_robot_drone_keep_the_facing", 14.0);
    const Pose car = pose("AllPlayers/PlayerCar"), robot = pose("AllPlayers/PlayerRobot"), drone = pose("AllPlayers/DroneRobot");
    EXPECT_GT(car.heading, 100.0) << "the car turned right from the robot's 90 degrees";
    EXPECT_NEAR(robot.heading, car.heading, 1.0) << "the robot faces where the car faced";
    EXPECT_NEAR(drone.heading, robot.heading, 1.0) << "the drone faces where the robot faced";
    EXPECT_NEAR(drone.x, car.x, 0.1);
    EXPECT_NEAR(drone.z, car.z, 0.1);
    expectBehind(drone, pose("PlayerCameras/DroneCamera"), 8.5);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(HarbourForms, InTheFlyingFormNoTransformButtonOfTheRobotIsLeftToStartASecondChange) {
    // Entered from the level selection: the drone's button used to stay in the flying form, and
    // a tap on it put the drone in play beside the jet, both with their controls.
    // A returning player: the career's first level is played, not its first-start cutscene.
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "settings.json") << R"({"Tutorial": {"type": "int", "value": 1}})";
    play("forms_flying_form_leaves_no_second_change_on_screen", 7.7);
    EXPECT_EQ(dump_["scene"], "GamePlayDolphin");
    EXPECT_TRUE(pose("AllPlayers/PlayerRobot").active);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(HarbourForms, TheRobotWadesInAtTheSlipwayAndTheDolphinBlockedByTheShoreGetsTheWayBack) {
    play("forms_dolphin_from_the_slipway_back_at_the_shore", 31.1);
    const Pose dolphin = pose("AllPlayers/DolphinRobot");
    EXPECT_FALSE(dolphin.active) << "ROBOT took it ashore, where it stood";
    EXPECT_TRUE(pose("AllPlayers/PlayerRobot").active);
    EXPECT_NEAR(dolphin.y, kWater, 0.05) << "on the surface";
    EXPECT_NEAR(dolphin.x, -10.5, 2.0) << "at the slipway";
    EXPECT_GT(dolphin.z, 74.0) << "stopped in the water in front of the ramp";
    EXPECT_LT(dolphin.z, 84.0);
    EXPECT_NEAR(dolphin.heading, 180.0, 5.0) << "head-on to the shore";
    expectBehind(dolphin, pose("PlayerCameras/DolphinCamera"), 9.0);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(HarbourForms, OnItsWayBackTheCrocodilesPanelStaysDimmedAndTakesNoTouchUntilTheRobotStands) {
    // The unlock's video stands outside the run: its reward action is called, then ROBOT is
    // tapped; the panel stays on screen through the change, dimmed, and touches pass it by.
    play("forms_crocodile_change_back_leaves_its_panel_dimmed", 6.0);
    EXPECT_TRUE(pose("AllPlayers/PlayerRobot").active);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(HarbourForms, TheCrocodileWalksDownTheSlipwaySwimsAndWalksBackOut) {
    play("forms_crocodile_walks_into_the_water_and_out", 18.5);
    const Pose croc = pose("AllPlayers/CrocodileRobot");
    EXPECT_NEAR(croc.x, -10.0, 2.0);
    EXPECT_LT(croc.z, 66.0) << "back on the quay";
    EXPECT_NEAR(croc.y, kGround + 0.08, 0.15) << "standing on the apron";
    EXPECT_NEAR(croc.heading, 180.0, 5.0);
    expectBehind(croc, pose("PlayerCameras/CrocodileCamera"), 9.5);
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

} // namespace
