// A runner script, checked before a run.
#include "FuzzSupport.h"

#include "engine/core/JsonReader.h"
#include "runner/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratch();
    std::string error;
    // Only the nesting depth is set here; the size limit stays at the parser's default. The script
    // sees nothing but text that parsed as JSON.
    if (auto parsed = eng::parseJson(fuzz::text(data, size), "script.json", error, {.maxDepth = 16})) {
        runner::Script script;
        (void)script.parse(*parsed, "script.json", error);
    }
    eng::Log::clearHistory();
    return 0;
}
