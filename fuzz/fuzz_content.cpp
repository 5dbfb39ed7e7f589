// The small documents of the content folder the game reads at start-up or on first use, each
// input handed to every reader: the project settings, an animator controller, the sound
// recipes, the consent and ad network set-ups and the ad placement list.
#include "FuzzSupport.h"

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Document.h"
#include "engine/core/JsonReader.h"
#include "game/ads/AD_Placeholders.h"
#include "game/ads/SimulatedAdNetwork.h"
#include "game/menus/ConsentClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A content folder of its own for the project settings, so that the game's stays as it is.
    static const std::filesystem::path content = [] {
        const auto dir = fuzz::scratch() / "content";
        std::filesystem::create_directories(dir);
        eng::Project::setContentDir(dir);
        return dir;
    }();
    fuzz::writeFile(content / "project.json", fuzz::text(data, size));
    (void)eng::Project::load();

    std::string error;
    if (auto parsed = eng::parseJson(fuzz::text(data, size), "content.json", error)) {
        const eng::json doc = *parsed;
        (void)eng::AnimatorController::fromJson(doc, "Fuzz");
        // The lowest sample rate the game accepts keeps each run quick; the checks are the same.
        if (doc.is_object() && doc.contains("clips") && doc["clips"].is_object())
            for (const auto& [name, recipe] : doc["clips"].items()) (void)eng::AudioClips::synthesize(name, recipe, 8000, &error);
        for (auto* read : {+[](const eng::json& d) { (void)game::parseConsentConfig(d); },
                           +[](const eng::json& d) { (void)game::parseNetworkConfig(d, "MaxMediationManager"); },
                           +[](const eng::json& d) { (void)game::parsePlacementList(d); }}) {
            try {
                read(doc);
            } catch (const eng::ContentError&) {
            }
        }
    }
    eng::Log::clearHistory();
    return 0;
}
