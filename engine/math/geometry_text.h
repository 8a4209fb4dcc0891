#pragma once
// Text forms of points, sizes and rectangles: "{x,y}", "{w,h}", "{{x,y},{w,h}}".

#include <string>

#include "engine/math/vec2.h"

namespace engine {

// Malformed text gives zero.
Vec2 pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);

std::string toString(const Vec2& point);
std::string toString(const Size& size);
std::string toString(const Rect& rect);

}  // namespace engine
