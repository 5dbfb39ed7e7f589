#include "engine/scene3d/Light.h"

namespace eng {

RS_REGISTER_COMPONENT(Light)

void Light::reflect(Reflector<Light>& r) { 
    r.field("color", &Light::color).field("intensity", &Light::intensity).field("shadowStrength", &Light::shadowStrength);
}

Light* Light::sun() {
    for (Light* l : GameObject::findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

} // namespace eng
