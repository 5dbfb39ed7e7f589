// The aiming rig of the RobotWalk street played through the game binary by the input layer
// alone ("Zoom", "Fire", "Mouse X"), as a player would: the real scene's wiring of the gun, its
// view objects, the camera mount, the crosshair over the enemy dummy, the bullet prefab with
// its pooled impact, and the way back to the third-person view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameBinary.h"

namespace {

namespace fs = std::filesystem;

const char* kScript = R"([
  {"at": 0.5, "action": "press", "button": "Zoom"},
  {"at": 0.8, "action": "expectField", "path": "Robot", "component": "aimNshoot", "field": "isAiming", "value": true},
  {"action": "expectActive", "path": "Canvas/AimControls", "value": true},
  {"action": "expectActive", "path": "Canvas/WalkControls", "value": false},
  {"action": "expectActive", "path": "Robot/MiddleSpine/Gun", "value": true},
  {"action": "expectActive", "path": "Robot/CameraPosition/Main Camera", "value": true},
  {"action": "expectField", "path": "Canvas/Crosshair", "component": "Image", "field": "color", "value": [1, 0, 0, 1]},
  {"action": "press", "button": "Fire"},
  {"action": "wait", "seconds": 0.2},
  {"action": "press", "button": "Fire"},
  {"action": "wait", "seconds": 0.2},
  {"action": "press", "button": "Fire"},
  {"action": "wait", "seconds": 0.6},
  {"action": "expectField", "path": "Canvas/AimControls/Bullets", "component": "Text", "field": "text", "value": "\u221E"},
  {"action": "axis", "axis": "Mouse X", "value": 1, "for": 1.0},
  {"action": "wait", "seconds": 1.2},
  {"action": "expectField", "path": "Canvas/Crosshair", "component": "Image", "field": "color", "value": [1, 1, 1, 1]},
  {"action": "press", "button": "Zoom"},
  {"action": "wait", "seconds": 0.2},
  {"action": "expectField", "path": "Robot", "component": "aimNshoot", "field": "isAiming", "value": false},
  {"action": "expectActive", "path": "Main Camera", "value": true},
  {"action": "expectActive", "path": "Canvas/Crosshair", "value": false}
])";

TEST(AimRobotWalkRun, AimAtTheDummyShootTurnAwayAndLeaveTheAimingView) {
    std::string pattern = (fs::temp_directory_path() / "roboshift-aim-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path script = dir / "aim.json", dump = dir / "dump.json";
    std::ofstream(script) << kScript;
    const test::GameRun r = test::runGame("--headless --quiet --scene RobotWalk --data-dir " + (dir / "data").string() + " --script " +
                                          script.string() + " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto d = test::readJsonFile(dump);
    ASSERT_TRUE(d.is_object());
    int impactsOnTheDummy = 0, flyingBullets = 0;
    for (const auto& o : d["objects"]) {
        const std::string path = o["path"].get<std::string>();
        if (path == "RobotBullet" && o["activeSelf"].get<bool>()) ++flyingBullets;
        if (path != "BulletImpact") continue;
        // Dummy1 stands at (4.5, 1, 12), 1.2 m wide and 2 m tall.
        const auto& p = o["position"];
        if (std::abs(p[0].get<double>() - 4.5) < 1.0 && std::abs(p[2].get<double>() - 12.0) < 1.0 && p[1].get<double>() < 2.2) ++impactsOnTheDummy;
    }
    EXPECT_GE(impactsOnTheDummy, 1);
    EXPECT_EQ(flyingBullets, 0); // each hit sent its bullet back to the pool
    // The street's gun has infinite bullets: nothing is stored.
    EXPECT_FALSE(d["settings"].contains("Bullets"));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
