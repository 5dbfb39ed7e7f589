/*
 * Keeps a shared list of the enabled lights: enabling adds one, disabling removes it, and sun()
 * takes the first left.
 */
#include "engine/scene3d/Light.h"

#include "engine/core/EnabledList.h"

namespace eng {

RS_REGISTER_COMPONENT(Light)

void Light::reflect(Reflector<Light>& r) { 
    r.field("color", &Light::color).field("intensity", &Light::intensity).field("shadowStrength", &Light::shadowStrength);
}

void Light::onEnable() { EnabledList<Light>::add(this); }
void Light::onDisable() { EnabledList<Light>::remove(this); }
Light* Light::sun() { return EnabledList<Light>::first(); }

} // namespace eng
