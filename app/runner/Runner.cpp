#include "runner/Runner.h"

#include <filesystem>
#include <chrono>
#include <iostream>
#include <limits>
#include <thread>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"
#include "engine/services/FileWriter.h"
#include "engine/services/Platform.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SessionDump.h"
#include "game/menus/DeviceSettings.h"
#include "runner/FrameStats.h"
#include "runner/Script.h"

namespace runner {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

bool prepareServices(const std::string& dataDir, const std::string& contentDir, bool offline, uint64_t seed,
                     bool needsDataFolder) {
    if (!dataDir.empty()) eng::DataFolder::setPath(dataDir);
    if (std::string why; needsDataFolder && !eng::DataFolder::writable(why)) {
        eng::Log::error("Cannot save into the data folder: " + why + "; give a writable folder with --data-dir");
        return false;
    }
    if (std::string why; needsDataFolder && !eng::DataFolder::claim(why)) {
        eng::Log::error("Cannot start: " + why + "; close it first, or give this run its own --data-dir");
        return false;
    }
    eng::Log::openFile((eng::DataFolder::path() / "roboshift.log").string());
    // Writes killed half way (a crash, a power cut) leave their temporary files behind.
    for (const fs::path& folder : {eng::DataFolder::path(), eng::DataFolder::configPath()})
        if (const std::size_t n = eng::removeStaleTemporaryFiles(folder))
            eng::Log::info("Removed " + std::to_string(n) + " unfinished temporary file(s) from " + folder.string());
    eng::SettingsStore::load();
    if (!contentDir.empty()) eng::Project::setContentDir(contentDir);
    const bool project = eng::Project::load();
    eng::Reachability::setForcedOffline(offline);
    eng::Random::init(seed);
    return project;
}

namespace {

void dumpObject(const eng::GameObject& o, json& out) {
    eng::SaveContext sc;
    json entry = json::object();
    entry["path"] = o.path();
    entry["activeSelf"] = o.activeSelf();
    entry["activeInHierarchy"] = o.activeInHierarchy();
    entry["tag"] = o.tag();
    entry["layer"] = o.layer();
    const auto& t = o.transform();
    entry["position"] = {t.position().x, t.position().y, t.position().z};
    const glm::vec3 euler = t.eulerAngles();
    entry["rotation"] = {euler.x, euler.y, euler.z};
    json comps = json::array();
    for (const auto& c : o.components()) comps.push_back(eng::Document::serializeComponent(*c, sc));
    entry["components"] = std::move(comps);
    out.push_back(std::move(entry));
    for (const eng::GameObject* child : t.children()) dumpObject(*child, out);
}

} // namespace

std::string dumpWorld() {
    eng::World& w = eng::World::current();
    json d = json::object();
    d["scene"] = w.activeScene().name;
    d["frame"] = w.clock().frameCount;
    d["time"] = w.clock().time;
    d["timeScale"] = w.clock().timeScale;
    json objects = json::array();
    for (eng::GameObject* root : w.allRoots()) dumpObject(*root, objects);
    d["objects"] = std::move(objects);
    json log = json::array();
    for (const auto& line : eng::Log::history()) log.push_back({{"level", eng::toString(line.level)}, {"text", line.text}});
    d["log"] = std::move(log);
    json settings = json::object();
    for (const auto& [k, v] : eng::SettingsStore::snapshot()) settings[k] = v;
    d["settings"] = std::move(settings);
    d["session"] = game::sessionStateJson();
    return d.dump(2);
}

int checkRunRequest(const std::string& scriptFile, Script& script, std::string& scene) {
    if (!scriptFile.empty()) {
        std::string error;
        if (!script.load(scriptFile, error)) {
            eng::Log::error("Script: " + error);
            return kExitRefused;
        }
    }
    if (scene.empty() && script.header().scene) scene = *script.header().scene;
    if (scene.empty()) {
        if (eng::Project::buildList().empty()) {
            eng::Log::error("No scene to start: the build list in project.json is empty");
            return kExitRefused;
        }
        scene = eng::Project::buildList().front();
    }
    if (eng::Project::buildIndexOf(scene) < 0 && !eng::Project::developerScene(scene)) {
        eng::SceneManager::loadSceneNow(scene); // refuses it with the list of scenes
        return kExitRefused;
    }
    return kExitOk;
}

bool writeFrameStats(const FrameStats& stats, const std::string& file, bool realClock, double frameTime, bool quiet) {
    if (!quiet) std::cout << stats.report();
    if (eng::writeFileAtomically(file, stats.toJson(realClock ? "real" : "fixed", frameTime).dump(2) + "\n")) return true;
    eng::Log::error("Cannot write the frame stats to " + file);
    return false;
}

int runHeadless(const RunOptions& options) {
    eng::World world;
    std::string scene = options.scene;
    Script script;
    bool haveScript = !options.scriptFile.empty();
    if (int refused = checkRunRequest(options.scriptFile, script, scene)) return refused;
    // A recorded script replays the run it came from: its seed, frame length, screen and length.
    const ScriptHeader& recorded = script.header();
    if (!options.seedGiven && recorded.seed) eng::Random::init(*recorded.seed);
    if (recorded.screen) eng::UiSystem::get().setScreenSize({static_cast<float>(recorded.screen->first), static_cast<float>(recorded.screen->second)});
    // A measured run meets its sounds made ahead, as the desktop game does (other runs make each
    // when first played, and save the work where nobody listens).
    if (!options.frameStatsFile.empty()) eng::AudioClips::prepareInBackground();
    using wall = std::chrono::steady_clock;
    const auto loadStart = wall::now();
    if (!eng::SceneManager::loadSceneNow(scene)) return kExitFailed;
    FrameStats stats;
    stats.setStartLoad(world.activeScene().name, std::chrono::duration<double, std::milli>(wall::now() - loadStart).count());

    double frameTime = options.frameTime > 0.0 ? options.frameTime : 1.0 / 60.0;
    if (!options.frameTimeGiven && recorded.frameTime) frameTime = *recorded.frameTime;
    long frames = options.frames;
    if (frames < 0 && options.seconds < 0.0 && recorded.frames) frames = *recorded.frames;
    // On the real clock a length in seconds is game time, however many frames it takes.
    double untilSeconds = -1.0;
    if (frames < 0) {
        double seconds = options.seconds >= 0.0 ? options.seconds : (haveScript ? script.endTime() + 1.0 : 1.0);
        frames = static_cast<long>(std::ceil(seconds / frameTime - 1e-9));
        if (options.realClock) {
            untilSeconds = seconds;
            frames = std::numeric_limits<long>::max();
        }
    }
    bool scriptOk = true;
    std::string firstError;
    auto fail = [&](const std::string& error) {
        if (scriptOk) firstError = error;
        scriptOk = false;
    };
    // Runs what is due; game time stands still while the script waits for something from
    // outside the game loop.
    auto runScript = [&] {
        std::string error;
        if (!script.runDue(world.clock().unscaledTime, error)) fail(error);
        while (script.waiting()) {
            world.step(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!script.pollWait(error)) fail(error);
            if (!script.waiting() && !script.runDue(world.clock().unscaledTime, error)) fail(error);
        }
    };
    // A quit (LEAVE in the exit dialogue) ends the run after its frame, as it ends the game.
    game::DeviceSettings::quitRequested = false;
    const bool measuring = !options.frameStatsFile.empty();
    // The real clock steps each frame as long as the one before took, held to the scene's frame
    // rate as the window holds it, so that the run meets what a player's machine meets.
    eng::FramePacer pacer;
    float realDt = 1e-4f;
    long stepped = 0;
    for (; stepped < frames && !game::DeviceSettings::quitRequested; ++stepped) {
        if (untilSeconds >= 0.0 && world.clock().unscaledTime >= untilSeconds - 1e-9) break;
        // What the script does (a scene it loads at once, a wait for the network) is not the
        // game's frame; the real clock still counts it, as it does a slow machine's.
        const auto frameStart = wall::now();
        if (haveScript) runScript();
        const auto start = wall::now();
        world.step(options.realClock ? realDt : static_cast<float>(frameTime));
        const auto done = wall::now();
        if (measuring) stats.add(world.activeScene().name, std::chrono::duration<double, std::milli>(done - start).count());
        if (options.realClock) {
            std::this_thread::sleep_until(pacer.after(done));
            realDt = std::min(std::max(std::chrono::duration<float>(wall::now() - frameStart).count(), 1e-4f), 0.25f);
        }
    }
    if (haveScript) runScript();
    if (measuring && !writeFrameStats(stats, options.frameStatsFile, options.realClock, frameTime, options.quiet)) return kExitFailed;
    // The run's last save is on disk before anyone looks at the folder, and its failure in
    // the run's log.
    eng::FileWriter::waitIdle();
    if (!options.dumpFile.empty()) {
        if (!eng::writeFileAtomically(options.dumpFile, dumpWorld())) return kExitFailed;
    }
    if (!scriptOk) {
        std::cerr << "roboshift: script failed: " << firstError << "\n";
        return kExitFailed;
    }
    if (!options.quiet)
        std::cout << "roboshift: ran scene '" << world.activeScene().name << "' for " << stepped << " frames ("
                  << world.clock().unscaledTime << " s)\n";
    return kExitOk;
}

int validateContent() {
    // Scenes run their first frame here; whatever they save goes to a scratch folder, never
    // into the player's data.
    fs::path playerData = eng::DataFolder::path();
    fs::path scratch = fs::temp_directory_path() / ("roboshift-validate-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    eng::DataFolder::setPath(scratch);
    struct Restore {
        fs::path data, scratch;
        ~Restore() {
            eng::DataFolder::setPath(data);
            std::error_code ec;
            fs::remove_all(scratch, ec);
        }
    } restore{playerData, scratch};
    // Only the problems go to the terminal; every scene's own info lines would bury them.
    eng::Log::setEcho(false);
    int problems = 0;
    auto report = [&](const std::string& message) {
        std::cerr << message << "\n";
        ++problems;
    };
    fs::path root = eng::Project::contentDir();
    if (!fs::is_directory(root)) {
        report("content folder " + root.string() + " does not exist");
        return 1;
    }
    // The player's build list and the scenes kept for tests alike.
    std::vector<std::string> scenes = eng::Project::buildList();
    scenes.insert(scenes.end(), eng::Project::developerScenes().begin(), eng::Project::developerScenes().end());
    for (const auto& name : scenes) {
        int index = eng::Project::buildIndexOf(name);
        fs::path file = eng::Project::sceneFile(name);
        if (!fs::exists(file)) {
            report("scene '" + name + "' of the " + (index >= 0 ? "build list" : "developer scenes") + " has no file " + file.string());
            continue;
        }
        eng::World world;
        eng::LogCapture sceneLog;
        if (!eng::SceneManager::loadSceneFile(file.string(), name, index)) {
            for (const auto& l : sceneLog.lines())
                if (l.level == eng::LogLevel::Error) report(l.text);
            continue;
        }
        // One frame wakes everything up and runs the starts: set-up errors show here.
        world.step(1.0f / 60.0f);
        for (const auto& l : sceneLog.lines())
            if (l.level == eng::LogLevel::Error) report(name + ": " + l.text);
    }
    std::vector<fs::path> prefabs;
    if (fs::is_directory(root / "prefabs"))
        for (const auto& entry : fs::recursive_directory_iterator(root / "prefabs"))
            if (entry.is_regular_file() && entry.path().extension() == ".json") prefabs.push_back(entry.path());
    std::sort(prefabs.begin(), prefabs.end());
    for (const auto& file : prefabs) {
        eng::World world;
        std::string rel = fs::relative(file, root).replace_extension("").generic_string();
        eng::LogCapture prefabLog;
        eng::GameObject* o = eng::instantiate(eng::Prefab(rel));
        if (!o)
            for (const auto& l : prefabLog.lines())
                if (l.level == eng::LogLevel::Error) report(l.text);
    }
    if (problems == 0) std::cout << "content: " << scenes.size() << " scenes and " << prefabs.size() << " prefabs are valid\n";
    else std::cerr << "content: " << problems << " problem(s)\n";
    return problems == 0 ? 0 : 1;
}

} // namespace runner
