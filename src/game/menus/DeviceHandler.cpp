/*
 * Turns the memory size into a device class, and the class into a quality level from 0 to 2 that
 * start applies. awake runs first and marks a component that could not claim the shared instance
 * as a duplicate, which CheckRam then ignores.
 */
#include "game/menus/DeviceHandler.h"

#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "game/ads/ServiceInstance.h"
#include "engine/scene3d/QualitySettings.h"

namespace game {

RS_REGISTER_COMPONENT(DeviceHandler)

namespace {
eng::Ref<DeviceHandler> g_instance;
}

void DeviceHandler::reflect(eng::Reflector<DeviceHandler>& r) {
    r.field("deviceinfo", &DeviceHandler::deviceinfo);
    r.method("CheckRam", &DeviceHandler::CheckRam);
}

DeviceHandler* DeviceHandler::instance() { return g_instance.get(); }

void DeviceHandler::awake() { duplicate_ = !claimServiceInstance(g_instance, this); }

void DeviceHandler::onDestroy() {
    // A duplicate being destroyed must not clear the real instance.
    if (g_instance.get() == this) g_instance.reset();
}

// Upper bounds are exclusive: 6144 gives Device6GB and quality 1, while 5800 gives Device4GB and
// quality 0.
DevicesInfo DeviceHandler::ClassOf(int memoryMB) {
    if (memoryMB < 2048) return DevicesInfo::Device1GB;
    if (memoryMB < 3072) return DevicesInfo::Device2GB;
    if (memoryMB < 4096) return DevicesInfo::Device3GB;
    if (memoryMB < 6144) return DevicesInfo::Device4GB;
    if (memoryMB < 8192) return DevicesInfo::Device6GB;
    return DevicesInfo::Device8GB;
}

int DeviceHandler::QualityOf(DevicesInfo device) {
    if (device == DevicesInfo::Device8GB) return 2;
    if (device == DevicesInfo::Device6GB) return 1;
    return 0;
}

void DeviceHandler::CheckRam() {
    if (duplicate_) return;
    deviceinfo = ClassOf(eng::DeviceInfo::systemMemoryMB());
    eng::QualitySettings::setQualityLevel(QualityOf(deviceinfo));
}

} // namespace game
