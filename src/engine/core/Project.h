#pragma once
// Project-wide content settings from "content/project.json": the 32 layer names, the tags,
// the scene build list and sections other layers read (physics matrix, navigation, ...).
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class Project {
public:
    // The content folder (scenes, prefabs, tables). Defaults to the source tree's content/.
    static std::filesystem::path contentDir();
    static void setContentDir(const std::filesystem::path& dir);
    static std::filesystem::path contentPath(std::string_view relative);

    // Reads project.json; on failure logs one error and keeps the built-in defaults.
    static bool load();
    static bool loaded();

    static int layerIndex(std::string_view name); // -1 when unknown
    static const std::string& layerName(int index);
    static int layerMask(std::initializer_list<std::string_view> names);
    static bool tagExists(std::string_view tag);
    static const std::vector<std::string>& tags();

    // Scenes in build order; index is the build index.
    static const std::vector<std::string>& buildList();
    static int buildIndexOf(std::string_view sceneName); // case-insensitive, -1 when absent
    static std::filesystem::path sceneFile(int buildIndex);
    // Scenes kept for tests and tools ("developerScenes"): loadable by name, never part of the
    // player's build list, with no build index. The list's spelling of `sceneName` (matched
    // without regard to case), or null when it is not one of them.
    static const std::vector<std::string>& developerScenes();
    static const std::string* developerScene(std::string_view sceneName);
    static std::filesystem::path sceneFile(std::string_view listedName);

    // A named section of project.json ({} when absent).
    static const nlohmann::ordered_json& section(std::string_view name);

    // Tests set these without a file.
    static void setBuildList(std::vector<std::string> scenes);
    static void addTag(std::string tag);
    static void setLayerName(int index, std::string name);
};

} // namespace eng
