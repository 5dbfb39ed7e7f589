// The remote configuration's answer, as the fetch hands it to the placement flags.
#include "FuzzSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/World.h"
#include "game/ads/RemoteConfigManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratch();
    std::string error;
    if (auto parsed = eng::parseJson(fuzz::text(data, size), "the answer", error, {.maxDepth = 16, .maxBytes = 1u << 20})) {
        eng::World world;
        auto* manager = eng::GameObject::create("RemoteConfig")->addComponent<game::RemoteConfigManager>();
        manager->ApplyRemoteConfig(*parsed);
    }
    eng::Log::clearHistory();
    return 0;
}
