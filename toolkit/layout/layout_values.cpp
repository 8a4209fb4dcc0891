/*
 * Reads typed values out of JSON objects and falls back to a default when there is none to take.
 * Apart from getBool, the getters rest on typed, which finds the item and tests its kind; a null
 * object counts as a missing key, so lookups can be chained without null checks between them. The
 * readers of colours, points, scales and file paths fetch the nested object first and then use the
 * simpler getters on it. No state is kept between calls.
 */
#include "toolkit/layout/layout_values.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/log.h"

namespace layout_values {
namespace {

const char* kindName(const engine::JsonItem& item) {
    switch (item.type()) {
        case engine::JsonType::Null:
            return "null";
        case engine::JsonType::False:
        case engine::JsonType::True:
            return "boolean";
        case engine::JsonType::Number:
            return "number";
        case engine::JsonType::String:
            return "text";
        case engine::JsonType::Array:
            return "array";
        case engine::JsonType::Object:
            return "object";
    }
    // Reached only by a type value outside the cases above.
    return "value";
}

// The item under the key when it is of the wanted kind; a mismatch is logged. The test is
// a template argument so that it is inlined.
template <bool (engine::JsonItem::*is)() const>
const engine::JsonItem* typed(const engine::JsonItem* object, std::string_view key, const char* wanted) {
    if (!object) return nullptr;
    const engine::JsonItem* item = object->get(key);
    if (!item) return nullptr;
    if ((item->*is)()) return item;
    // The key is printed with its length because a string_view need not end in a zero byte.
    engine::log(engine::LogPriority::Debug, "ZXUtils", "%s: \"%.*s\" holds a %s, not a %s; using the default",
                "layout", static_cast<int>(key.size()), key.data(), kindName(*item), wanted);
    return nullptr;
}

// Numbers beyond the float range stop at its ends rather than overflow the conversion.
float toFloat(double value) {
    // NaN has to be caught first: it compares false with both bounds, so clamp would hand it on.
    if (std::isnan(value)) return 0;
    return static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
}

float round2(double value) {
    // The tiny nudge keeps values such as 0.29 (0.28999... in binary) from losing a hundredth.
    double scaled = value * 100;
    // 0.29 * 100 comes out just under 29 and would be cut to 28; with the nudge it passes 29 and
    // reads 0.29. The nudge points away from zero, so negative values behave alike.
    scaled += scaled < 0 ? -1e-7 : 1e-7;
    return toFloat(std::trunc(scaled) / 100);
}

}  // namespace

int getInt(const engine::JsonItem* object, std::string_view key, int fallback) {
    const engine::JsonItem* item = typed<&engine::JsonItem::isNumber>(object, key, "number");
    return item ? item->asInt(fallback) : fallback;
}

float getFloat(const engine::JsonItem* object, std::string_view key, float fallback) {
    const engine::JsonItem* item = typed<&engine::JsonItem::isNumber>(object, key, "number");
    return item ? toFloat(item->asDouble(fallback)) : fallback;
}

float getFloatRound2(const engine::JsonItem* object, std::string_view key, float fallback) {
    const engine::JsonItem* item = typed<&engine::JsonItem::isNumber>(object, key, "number");
    // The default is cut too: a fallback of 1.239 comes back as 1.23.
    return item ? round2(item->asDouble()) : round2(fallback);
}

std::string getString(const engine::JsonItem* object, std::string_view key, const std::string& fallback) {
    const engine::JsonItem* item = typed<&engine::JsonItem::isString>(object, key, "text");
    return item ? item->asString() : fallback;
}

std::string_view getText(const engine::JsonItem* object, std::string_view key) {
    const engine::JsonItem* item = typed<&engine::JsonItem::isString>(object, key, "text");
    return item ? item->asText() : std::string_view();
}

// Does not use typed, because a value of the wrong kind reads false here rather than the default:
// a number 1 with fallback true gives false.
bool getBool(const engine::JsonItem* object, std::string_view key, bool fallback) {
    if (!object) return fallback;
    const engine::JsonItem* item = object->get(key);
    if (!item) return fallback;
    if (!item->isBool())
        engine::log(engine::LogPriority::Debug, "ZXUtils",
                    "%s: \"%.*s\" holds a %s, not a boolean; reading false", "layout",
                    static_cast<int>(key.size()), key.data(), kindName(*item));
    return item->type() == engine::JsonType::True;
}

const engine::JsonItem* getObject(const engine::JsonItem* object, std::string_view key) {
    return typed<&engine::JsonItem::isObject>(object, key, "object");
}

const engine::JsonItem* getArray(const engine::JsonItem* object, std::string_view key) {
    return typed<&engine::JsonItem::isArray>(object, key, "array");
}

std::string getFilePath(const engine::JsonItem* object, std::string_view key, bool* present) {
    const engine::JsonItem* reference = getObject(object, key);
    // Tells only that the key "Path" is there; a path that is not text still sets it to true while
    // the returned string is "".
    if (present) *present = reference && reference->get("Path");
    return reference ? getString(reference, "Path") : "";
}

engine::Color3B getColor(const engine::JsonItem* object, std::string_view key) {
    const engine::JsonItem* color = getObject(object, key);
    if (!color) return engine::Color3B::WHITE;
    // The cast keeps the low eight bits, so a channel of 256 becomes 0.
    auto channel = [&](std::string_view name) { return static_cast<uint8_t>(getInt(color, name, 255)); };
    return engine::Color3B(channel("R"), channel("G"), channel("B"));
}

engine::Vec2 getPoint(const engine::JsonItem* object, std::string_view key, const engine::Vec2& fallback,
                      bool* present) {
    const engine::JsonItem* point = getObject(object, key);
    // Reports the object alone: an empty object counts as present, and both components then come
    // from the fallback, cut to two decimals. A missing object returns the fallback uncut.
    if (present) *present = point != nullptr;
    if (!point) return fallback;
    return engine::Vec2(getFloatRound2(point, "X", fallback.x), getFloatRound2(point, "Y", fallback.y));
}

engine::Vec2 getScale(const engine::JsonItem* object, std::string_view key, const engine::Vec2& fallback) {
    const engine::JsonItem* scale = getObject(object, key);
    if (!scale) return fallback;
    return engine::Vec2(getFloatRound2(scale, "ScaleX", fallback.x),
                        getFloatRound2(scale, "ScaleY", fallback.y));
}

}  // namespace layout_values
