#pragma once
// Where a banner or the 300 x 250 slot sits on the screen. The adapters keep one per slot; the
// ad display turns it into anchors inside the safe margins.
#include <glm/vec2.hpp>

namespace game {

enum class BannerPositions : int { TopCenter = 0, TopLeft = 1, TopRight = 2, BottomCenter = 3, BottomLeft = 4, BottomRight = 5 };

// The anchor (and pivot) of the position: (0, 0) lower left, (1, 1) upper right.
glm::vec2 bannerAnchor(BannerPositions position);
bool isTopPosition(BannerPositions position);

} // namespace game
