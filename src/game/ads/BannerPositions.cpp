/*
 * Maps each banner position to its normalised screen anchor and tells the top row from the bottom
 * one.
 */
#include "game/ads/BannerPositions.h"

namespace game {

glm::vec2 bannerAnchor(BannerPositions position) {
    switch (position) {
    case BannerPositions::TopCenter: return {0.5f, 1.0f};
    case BannerPositions::TopLeft: return {0.0f, 1.0f};
    case BannerPositions::TopRight: return {1.0f, 1.0f};
    case BannerPositions::BottomCenter: return {0.5f, 0.0f};
    case BannerPositions::BottomLeft: return {0.0f, 0.0f};
    case BannerPositions::BottomRight: return {1.0f, 0.0f};
    }
    // Reached only by a value outside the enum, which is treated as bottom centre.
    return {0.5f, 0.0f};
}

bool isTopPosition(BannerPositions position) {
    return position == BannerPositions::TopCenter || position == BannerPositions::TopLeft || position == BannerPositions::TopRight;
}

} // namespace game
