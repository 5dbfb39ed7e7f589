#pragma once
// Set-up shared by the benchmarks that load a level scene: the level's first frame saves the
// progress, so the run gets a data folder of its own (below $RS_BENCH_DIR when set) instead of
// the player's, and the project settings are read once.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Project.h"
#include "engine/services/DataFolder.h"

namespace bench {

inline void prepareLevelRun(const std::string& folderName) {
    static bool done = false;
    if (done) return;
    done = true;
    const char* dir = std::getenv("RS_BENCH_DIR");
    const std::filesystem::path data =
        std::filesystem::path(dir && *dir ? dir : std::filesystem::temp_directory_path().string()) / folderName;
    std::filesystem::create_directories(data);
    eng::DataFolder::setPath(data);
    eng::Project::load();
}

// A level opens with its briefing, the game standing still until OK; a benchmark of play
// presses it, as a player would, after the level's first frame.
inline void dismissBriefing() {
    if (eng::GameObject* ok = eng::GameObject::findByPath("Canvas/Panels/Instruction/Card/Ok", false))
        for (const auto& c : ok->components())
            if (auto* button = dynamic_cast<eng::Clickable*>(c.get())) button->onPointerClick();
}

} // namespace bench
