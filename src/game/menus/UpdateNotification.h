#pragma once
// Shows the update panel once per run when the remote configuration announces a newer
// version than the running one.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class UpdateNotification : public eng::Behaviour {
    RS_COMPONENT(UpdateNotification, eng::Behaviour)
public:
    static void reflect(eng::Reflector<UpdateNotification>& r);

    static inline bool isShown = false;

    eng::Ref<eng::GameObject> updatePanel;
    // Configuration: the store's details page, followed by the app's package identifier.
    std::string StorePagePrefix = "https://play.google.com/store/apps/details?id=";
    // The running version; empty reads the app's own version string.
    std::string appVersion;

    void start() override;
    void UpdateNow();
    // The panel's "later" button.
    void Dismiss();

    // A dotted version, part by part: "1.4" -> {1, 4}, "0.1.0" -> {0, 1, 0}; anything else
    // (letters, empty parts, empty) -> none.
    static std::optional<std::vector<long long>> ParseVersion(const std::string& text);
    // Whether version a is newer than b, part by part; missing parts count as 0 ("1.4" and
    // "1.4.0" are the same version).
    static bool IsNewer(const std::vector<long long>& a, const std::vector<long long>& b);
};

} // namespace game
