#pragma once
// A shipped scene's document loaded into the caller's world as the content lays it out, never
// run: for the checks of what the content puts where (spawn points, rings, cameras, starts).
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"

namespace game::test {

// The four robots' gameplay scenes.
inline const char* const kRobotScenes[] = {"GamePlayDolphin", "GamePlayShark", "GamePlaySubmrine", "GamePlayJetSki"};

inline bool loadShippedScene(const std::string& scene) {
    if (!eng::Project::loaded()) eng::Project::load();
    return eng::SceneManager::loadSceneFile(eng::Project::sceneFile(scene).string(), scene, eng::Project::buildIndexOf(scene));
}

// Names a case of a table of scenes after its scene.
inline std::string sceneCaseName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

} // namespace game::test
