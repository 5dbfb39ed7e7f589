// A scene document loaded as the game loads one: built, woken up and stepped a frame.
#include "FuzzSupport.h"

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::scratch() / "Fuzz.json";
    fuzz::writeFile(file, fuzz::text(data, size));
    {
        eng::World world;
        if (eng::SceneManager::loadSceneFile(file.string(), "Fuzz", -1)) world.step(1.0f / 60.0f);
    }
    eng::SceneManager::reset();
    eng::Log::clearHistory();
    return 0;
}
