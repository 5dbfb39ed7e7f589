// The settings file as it is read at start, then asked for values of every kind.
#include "FuzzSupport.h"

#include "engine/services/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratch();
    fuzz::writeFile(eng::SettingsStore::filePath(), fuzz::text(data, size));
    eng::SettingsStore::load();
    for (const auto& [key, value] : eng::SettingsStore::snapshot()) {
        (void)eng::SettingsStore::getInt(key);
        (void)eng::SettingsStore::getFloat(key);
        (void)eng::SettingsStore::getString(key);
    }
    eng::Log::clearHistory();
    return 0;
}
