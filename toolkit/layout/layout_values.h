#pragma once
// Values of layout files as the readers take them: a missing key gives the default
// quietly, a key holding a value of the wrong kind gives the default with a log line.
// Safe from any thread (the preloader's walkers use them too).

#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/readers/json.h"

namespace layout_values {

int getInt(const engine::JsonItem* object, std::string_view key, int fallback);
float getFloat(const engine::JsonItem* object, std::string_view key, float fallback);
// The value times 100, cut toward zero, over 100: 12.349 reads 12.34, -0.555 reads -0.55.
float getFloatRound2(const engine::JsonItem* object, std::string_view key, float fallback);
std::string getString(const engine::JsonItem* object, std::string_view key, const std::string& fallback = "");
// The text under the key without a copy, valid while the document lives; "" as getString.
std::string_view getText(const engine::JsonItem* object, std::string_view key);
// True only for the JSON value true; false for any other value present.
bool getBool(const engine::JsonItem* object, std::string_view key, bool fallback);
// The object or array under the key; null when missing or of another kind (logged).
const engine::JsonItem* getObject(const engine::JsonItem* object, std::string_view key);
const engine::JsonItem* getArray(const engine::JsonItem* object, std::string_view key);

// Shapes of the 2.x format.
// A file reference's "Path"; "" when the reference or its path is missing.
std::string getFilePath(const engine::JsonItem* object, std::string_view key, bool* present = nullptr);
// "R", "G", "B" (each 255 by default); white when the object is missing.
engine::Color3B getColor(const engine::JsonItem* object, std::string_view key);
// "X" and "Y" as two-decimal floats; `fallback` for the object or a component that is missing.
engine::Vec2 getPoint(const engine::JsonItem* object, std::string_view key, const engine::Vec2& fallback,
                      bool* present = nullptr);
// "ScaleX" and "ScaleY" as two-decimal floats, with `fallback` as getPoint has it.
engine::Vec2 getScale(const engine::JsonItem* object, std::string_view key, const engine::Vec2& fallback);

}  // namespace layout_values
