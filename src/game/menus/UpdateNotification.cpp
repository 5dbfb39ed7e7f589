/*
 * Compares the remotely announced version with the running one at start, and opens the panel if
 * the announced one is higher. If either cannot be parsed, the panel is left alone. isShown is
 * static, so showing the panel or pressing either button silences every later instance in the same
 * run.
 */
#include "game/menus/UpdateNotification.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Mathf.h"

#include "engine/services/Platform.h"
#include "game/ads/RemoteConfigManager.h"

namespace game {

RS_REGISTER_COMPONENT(UpdateNotification)

void UpdateNotification::reflect(eng::Reflector<UpdateNotification>& r) {
    r.field("updatePanel", &UpdateNotification::updatePanel)
        .field("StorePagePrefix", &UpdateNotification::StorePagePrefix)
        .field("appVersion", &UpdateNotification::appVersion);
    r.method("UpdateNow", &UpdateNotification::UpdateNow).method("Dismiss", &UpdateNotification::Dismiss);
}

std::optional<std::vector<long long>> UpdateNotification::ParseVersion(const std::string& text) {
    std::vector<long long> parts;
    size_t i = 0;
    while (true) {
        size_t j = i;
        long long part = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            // Nine digits are accepted and a tenth rejects the whole text, which also keeps part
            // far from overflowing.
            if (j - i >= 9) return std::nullopt; // no real version has a part this long
            part = part * 10 + (text[j] - '0');
            ++j;
        }
        if (j == i) return std::nullopt; // an empty part: "", ".1", "1..2", "1."
        parts.push_back(part);
        if (j == text.size()) return parts;
        if (text[j] != '.') return std::nullopt;
        i = j + 1;
    }
}

bool UpdateNotification::IsNewer(const std::vector<long long>& a, const std::vector<long long>& b) {
    for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        const long long x = k < a.size() ? a[k] : 0, y = k < b.size() ? b[k] : 0;
        // The first differing part decides: {1, 5} is newer than {1, 4, 2} because 5 > 4, and the
        // 2 is not looked at.
        if (x != y) return x > y;
    }
    return false;
}

void UpdateNotification::start() {
    if (isShown) return;
    const RemoteConfigManager* config = RemoteConfigManager::Instance();
    // This return and the next leave isShown false, so another instance that starts later can
    // still make the check.
    if (!config) return;
    const auto running = ParseVersion(appVersion.empty() ? eng::AppInfo::version() : appVersion);
    if (!running) return;
    // The flag is a number ("1.5"); its text form is read as a dotted version, so that it
    // compares with a running version of any number of parts, such as "0.1.0".
    const auto announced = ParseVersion(eng::math::formatNumber(config->GetRemoteConfigFloatValue(AD_Placeholders::CurrentVersion)));
    if (announced && IsNewer(*announced, *running)) {
        if (updatePanel) updatePanel->setActive(true);
        isShown = true;
    }
}

void UpdateNotification::UpdateNow() {
    if (updatePanel) updatePanel->setActive(false);
    isShown = true;
    // The identifier is appended directly, so StorePagePrefix has to end where the identifier
    // begins.
    eng::UrlOpener::open(StorePagePrefix + eng::AppInfo::identifier());
}

void UpdateNotification::Dismiss() {
    if (updatePanel) updatePanel->setActive(false);
    isShown = true;
}

} // namespace game
