#include "game/menus/UpdateNotification.h"

#include <cctype>
#include <cstdlib>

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

std::optional<double> UpdateNotification::ParseVersion(const std::string& text) {
    int dots = 0, digits = 0;
    for (const char c : text) {
        if (c == '.') ++dots;
        else if (std::isdigit(static_cast<unsigned char>(c))) ++digits;
        else return std::nullopt;
    }
    if (digits == 0 || dots > 1 || text.front() == '.' || text.back() == '.') return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

void UpdateNotification::start() {
    if (isShown) return;
    const RemoteConfigManager* config = RemoteConfigManager::Instance();
    if (!config) return;
    const auto running = ParseVersion(appVersion.empty() ? eng::AppInfo::version() : appVersion);
    if (!running) return;
    // Compared as floats: the flag is one, and "1.5" must equal 1.5 read back from it.
    if (config->GetRemoteConfigFloatValue(AD_Placeholders::CurrentVersion) > static_cast<float>(*running)) {
        if (updatePanel) updatePanel->setActive(true);
        isShown = true;
    }
}

void UpdateNotification::UpdateNow() {
    if (updatePanel) updatePanel->setActive(false);
    isShown = true;
    eng::UrlOpener::open(StorePagePrefix + eng::AppInfo::identifier());
}

void UpdateNotification::Dismiss() {
    if (updatePanel) updatePanel->setActive(false);
    isShown = true;
}

} // namespace game
