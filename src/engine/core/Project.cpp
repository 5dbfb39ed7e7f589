#include "engine/core/Project.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/JsonReader.h"

namespace eng {
namespace {

struct State {
    std::filesystem::path contentDir = RS_DEFAULT_CONTENT_DIR;
    std::array<std::string, 32> layers{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    std::vector<std::string> tags{"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    std::vector<std::string> buildList;
    std::vector<std::string> developerScenes; // loadable by name, not in the build list
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    bool loaded = false;
};

State& state() {
    static State s;
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

} // namespace

std::filesystem::path Project::contentDir() { return state().contentDir; }
void Project::setContentDir(const std::filesystem::path& dir) {
    state().contentDir = dir;
    state().loaded = false;
}
std::filesystem::path Project::contentPath(std::string_view relative) { return state().contentDir / std::string(relative); }

bool Project::loaded() { return state().loaded; }

bool Project::load() {
    State& s = state();
    s.loaded = true;
    auto file = s.contentDir / "project.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        Log::error("Cannot read " + file.string() + ": the content folder is missing or incomplete");
        return false;
    }
    std::string error;
    std::optional<nlohmann::ordered_json> parsed = readJsonFile(file, error);
    if (!parsed || !parsed->is_object()) {
        Log::error(parsed ? file.string() + ": not a JSON object" : error);
        return false;
    }
    nlohmann::ordered_json& j = *parsed;
    try {
        if (j.contains("layers")) {
            for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it) {
                int index = std::stoi(it.key());
                if (index < 0 || index > 31) throw std::runtime_error("layer index " + it.key() + " is outside 0..31");
                s.layers[static_cast<size_t>(index)] = it.value().get<std::string>();
            }
        }
        if (j.contains("tags"))
            for (const auto& t : j["tags"]) {
                std::string tag = t.get<std::string>();
                if (std::find(s.tags.begin(), s.tags.end(), tag) == s.tags.end()) s.tags.push_back(tag);
            }
        if (j.contains("scenes")) s.buildList = j["scenes"].get<std::vector<std::string>>();
        s.developerScenes = j.contains("developerScenes") ? j["developerScenes"].get<std::vector<std::string>>() : std::vector<std::string>{};
    } catch (const std::exception& e) {
        Log::error(file.string() + ": " + e.what());
        return false;
    }
    s.doc = std::move(j);
    return true;
}

int Project::layerIndex(std::string_view name) {
    const auto& layers = state().layers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (!layers[i].empty() && layers[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& Project::layerName(int index) {
    static const std::string none;
    if (index < 0 || index > 31) return none;
    return state().layers[static_cast<size_t>(index)];
}

int Project::layerMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int i = layerIndex(n);
        if (i >= 0) mask |= 1 << i;
    }
    return mask;
}

bool Project::tagExists(std::string_view tag) {
    const auto& t = state().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}
const std::vector<std::string>& Project::tags() { return state().tags; }

const std::vector<std::string>& Project::buildList() { return state().buildList; }

int Project::buildIndexOf(std::string_view sceneName) {
    const auto& list = state().buildList;
    for (size_t i = 0; i < list.size(); ++i)
        if (equalsNoCase(list[i], sceneName)) return static_cast<int>(i);
    return -1;
}

std::filesystem::path Project::sceneFile(int buildIndex) {
    const auto& list = state().buildList;
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) return {};
    return state().contentDir / "scenes" / (list[static_cast<size_t>(buildIndex)] + ".json");
}

const std::vector<std::string>& Project::developerScenes() { return state().developerScenes; }

const std::string* Project::developerScene(std::string_view sceneName) {
    for (const auto& n : state().developerScenes)
        if (equalsNoCase(n, sceneName)) return &n;
    return nullptr;
}

std::filesystem::path Project::sceneFile(std::string_view listedName) { return state().contentDir / "scenes" / (std::string(listedName) + ".json"); }

const nlohmann::ordered_json& Project::section(std::string_view name) {
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    const auto& doc = state().doc;
    auto it = doc.find(std::string(name));
    return it == doc.end() ? empty : *it;
}

void Project::setBuildList(std::vector<std::string> scenes) { state().buildList = std::move(scenes); }
void Project::addTag(std::string tag) {
    if (!tagExists(tag)) state().tags.push_back(std::move(tag));
}
void Project::setLayerName(int index, std::string name) {
    if (index >= 0 && index < 32) state().layers[static_cast<size_t>(index)] = std::move(name);
}

} // namespace eng
