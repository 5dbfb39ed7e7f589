// The save file as the loader meets it: parsed, filled into the record, hashed.
#include "FuzzSupport.h"

#include "engine/core/JsonReader.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratch();
    std::string error;
    auto parsed = eng::parseJson(fuzz::text(data, size), "SavedGame.json", error, {.maxDepth = 16, .maxBytes = 4u << 20});
    if (parsed) {
        game::SaveData::Instance = std::make_shared<game::SaveData>();
        if (game::SaveData::Instance->fillFromJson(*parsed, error))
            (void)game::Cobalt_SaveLoad::HashGenerator(game::Cobalt_SaveLoad::SaveObjectJSON());
    }
    eng::Log::clearHistory();
    return 0;
}
