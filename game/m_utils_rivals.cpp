// Random draws that avoid given values, and the look of a random rival.
//
// A draw picks among the allowed values directly (one lrand48 call), so it always
// ends, even when the caller's exclusions leave nothing.

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/base/log.h"
#include "game/m_utils.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

const char* const kTag = "MUtils";

std::string padded(int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace

int MUtils::randomIntExcept(int n, int a, int b) {
    // The excluded values that lie in range, distinct, smallest first.
    int low = std::min(a, b), high = std::max(a, b);
    int excluded[2];
    int count = 0;
    if (low >= 0 && low < n) excluded[count++] = low;
    if (high >= 0 && high < n && high != low) excluded[count++] = high;
    int allowed = std::max(n, 0) - count;
    if (allowed <= 0) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "randomIntExcept: no value of 0 to %d besides %d and %d", n - 1, a, b);
        return -1;
    }
    // The draw-th allowed value: step over each excluded value at or below it.
    int value = static_cast<int>(ZXUtils::randomInt(allowed));
    for (int i = 0; i < count; ++i)
        if (value >= excluded[i]) ++value;
    return value;
}

std::string MUtils::randomStrExcept(int n, const std::string& current, int base) {
    const std::string& id = current.empty() ? std::string("001") : current;
    // A text that is not a number excludes nothing.
    int64_t number = 0;
    auto parsed = std::from_chars(id.data(), id.data() + id.size(), number);
    int64_t offset = parsed.ec == std::errc() ? number - base : -1;
    int except = offset >= 0 && offset < n ? static_cast<int>(offset) : -1;
    int drawn = randomIntExcept(n, except, -1);
    if (drawn < 0) return "";
    return padded(int64_t(base) + drawn, id.size());
}

void MUtils::getANPCData(ModelInfo& out, const ModelInfo& other) {
    out.name = "npc" + randomStrExcept(19, kPlayerId, 1);
    out.skin = randomStrExcept(5, other.skin, 1);
    if (ZXUtils::randomInt(10) < 5) {
        out.hair = randomStrExcept(5, other.hair, 1);
        out.diyHair.clear();
    } else {
        out.hair.clear();
        out.diyHair = randomStrExcept(25, other.diyHair, 1);
    }
    if (ZXUtils::randomInt(10) < 5) {
        out.dress = randomStrExcept(20, other.dress, 1);
        out.waist.clear();
        out.pants.clear();
    } else {
        out.waist = randomStrExcept(20, other.waist, 1);
        out.pants = randomStrExcept(20, other.pants, 1);
        out.dress.clear();
    }
    out.cloak = randomStrExcept(10, other.cloak, 1);
    out.shoe = randomStrExcept(20, other.shoe, 1);
    out.tiara = randomStrExcept(10, other.tiara, 1);
    out.necklace = randomStrExcept(10, other.necklace, 1);
    out.earrings = randomStrExcept(10, other.earrings, 1);
    out.prop1 = randomStrExcept(10, other.prop1, 1);
    out.prop2 = randomStrExcept(10, other.prop2, 11);
    out.prop3 = randomStrExcept(10, other.prop3, 21);
    out.partner = randomIntExcept(4, other.partner - 1, -1) + 1;
}
