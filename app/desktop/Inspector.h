#pragma once
// The developer overlay (F1): the object tree of the loaded scenes, the reflected fields of
// the selected object's components, and the log.
#include "engine/core/Object.h"

namespace desktop {

class Inspector {
public:
    void draw(float frameMs, int drawCalls, size_t triangles);
    bool visible = false;

private:
    eng::ObjectId selected_;
};

} // namespace desktop
