// The player-edited input bindings.
#include "FuzzSupport.h"

#include "engine/core/JsonReader.h"
#include "engine/input/InputBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratch();
    std::string error;
    // Text nested deeper than 16 levels or longer than 1 MiB (1u << 20 bytes) is meant to stop
    // here, before the bindings see it.
    if (auto parsed = eng::parseJson(fuzz::text(data, size), "input.json", error, {.maxDepth = 16, .maxBytes = 1u << 20})) {
        eng::InputBindings bindings;
        (void)bindings.fromJson(*parsed, &error);
    }
    eng::Log::clearHistory();
    return 0;
}
