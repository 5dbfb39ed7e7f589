// A prefab document, instantiated into a world.
#include "FuzzSupport.h"

#include "engine/core/Document.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A content folder of its own (the game's project settings, the prefab under test), so that
    // nothing is written into the game's content.
    static const std::filesystem::path content = [] {
        const auto real = eng::Project::contentPath("project.json");
        const auto dir = fuzz::scratch() / "content";
        std::filesystem::create_directories(dir / "prefabs");
        std::filesystem::copy_file(real, dir / "project.json", std::filesystem::copy_options::overwrite_existing);
        eng::Project::setContentDir(dir);
        eng::Project::load();
        return dir;
    }();
    fuzz::writeFile(content / "prefabs" / "Fuzz.json", fuzz::text(data, size));
    eng::Document::forgetPrefabs();
    {
        eng::World world;
        eng::instantiate(eng::Prefab("prefabs/Fuzz"));
        world.step(1.0f / 60.0f);
    }
    eng::Log::clearHistory();
    return 0;
}
