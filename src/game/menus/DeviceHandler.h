#pragma once
// Classifies the device by its memory at start and picks the rendering quality level.
#include "engine/core/GameObject.h"

namespace game {

enum class DevicesInfo : int { Device1GB = 0, Device2GB = 1, Device3GB = 2, Device4GB = 3, Device6GB = 4, Device8GB = 5 };

class DeviceHandler : public eng::Behaviour {
    RS_COMPONENT(DeviceHandler, eng::Behaviour)
public:
    static void reflect(eng::Reflector<DeviceHandler>& r);
    static DeviceHandler* instance();

    DevicesInfo deviceinfo = DevicesInfo::Device4GB;

    void awake() override;
    void start() override { CheckRam(); }
    void onDestroy() override;
    void CheckRam();

    // The class and quality level of a device with this much memory.
    static DevicesInfo ClassOf(int memoryMB);
    static int QualityOf(DevicesInfo device);

private:
    bool duplicate_ = false;
};

} // namespace game
