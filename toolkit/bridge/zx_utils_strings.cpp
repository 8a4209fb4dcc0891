// Texts, ids and file names.
#include <cstdio>
#include <cstdlib>

#include "engine/base/clock.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// The width counts the minus sign, and a longer number is never cut: -5 with 3 digits gives "-05",
// 1234 with 2 digits gives "1234". Holding the width between 1 and 20 keeps the result inside the
// buffer.
std::string padded(int n, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*d", digits < 1 ? 1 : (digits > 20 ? 20 : digits), n);
    return buffer;
}

}  // namespace

// Works on a copy, with null read as an empty text, and leaves the padding to the overload below
// that appends in place.
std::string ZXUtils::stringAddInt(const char* text, int n, int digits) {
    std::string result = text ? text : "";
    stringAddInt(result, n, digits);
    return result;
}

void ZXUtils::stringAddInt(std::string& text, int n, int digits) {
    text += padded(n, digits);
}

// Only a null suffix falls back to ".png"; an empty one gives a name without an extension. Prefix
// "img", n 7 and 3 digits give "img007.png".
std::string ZXUtils::createFileName(const std::string& prefix, int n, int digits, const char* suffix) {
    return prefix + padded(n, digits) + (suffix ? suffix : ".png");
}

// Both numbers get the same minimum width: 2 and 15 with 3 digits end the name in "002-015.png".
std::string ZXUtils::createFileNameSuffix(const std::string& prefix, int a, int b, int digits) {
    return prefix + padded(a, digits) + "-" + padded(b, digits) + ".png";
}

// Numbers run from first to first + count - 1, so first 3 and count 2 name files 3 and 4. A count
// of zero or less gives an empty list.
std::vector<std::string> ZXUtils::createFileList(const std::string& prefix, int count, int first,
                                                 int digits) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i)
        list.push_back(createFileName(prefix, first + i, digits));
    return list;
}

void ZXUtils::deleteFileList(std::vector<std::string>& list) {
    list.clear();
}

bool ZXUtils::startWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Looking at the last occurrence is enough, since a suffix at the very end is the last one. An
// empty suffix matches every text.
bool ZXUtils::endWith(const std::string& text, const std::string& suffix) {
    std::size_t at = text.rfind(suffix);
    return at != std::string::npos && at + suffix.size() == text.size();
}

// Changes the first occurrence only and tells whether there was one. An empty search text is
// refused, because find would match it at position 0 of every text.
bool ZXUtils::replace(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

std::string ZXUtils::replace(const char* text, const std::string& from, const std::string& to) {
    std::string copy = text ? text : "";
    replace(copy, from, to);
    return copy;
}

void ZXUtils::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    if (to.find(from) == std::string::npos) {
        // Repeating from the start also removes occurrences that a replacement creates
        // ("aaa", "aa" -> "a" ends as "a").
        while (replace(text, from, to)) {
        }
        return;
    }
    // Here the replacement contains the search text, so the search goes on behind each inserted
    // piece. Starting over would find the same spot forever: "a" to "aa" turns "aba" into "aabaa"
    // and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string ZXUtils::replaceAll(const char* text, const std::string& from, const std::string& to) {
    std::string copy = text ? text : "";
    replaceAll(copy, from, to);
    return copy;
}

// Each character of separators splits on its own, and a run of them counts as one. A separator at
// the start yields an empty first piece, one at the end yields nothing: ",a,,b," with "," appends
// "", "a" and "b". The list is not emptied first.
void ZXUtils::split(const std::string& text, const std::string& separators, std::vector<std::string>& list) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t at = text.find_first_of(separators, start);
        if (at == std::string::npos) {
            list.push_back(text.substr(start));
            return;
        }
        list.push_back(text.substr(start, at - start));
        start = text.find_first_not_of(separators, at);
        if (start == std::string::npos) return;
    }
}

// Appends to the list without emptying it. An empty piece between commas reads as 0, but a comma
// at the end adds nothing: "4,,7," appends 4, 0 and 7.
void ZXUtils::parseIntString(const std::string& text, std::vector<int>& list) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        std::size_t end = comma == std::string::npos ? text.size() : comma;
        list.push_back(std::atoi(text.substr(start, end - start).c_str()));
        if (comma == std::string::npos) return;
        start = comma + 1;
    }
}

void ZXUtils::parsePositionCString(const char* text, float& x, float& y) {
    if (!text) return;
    parsePositionString(text, x, y);
}

// Drops the first and last character, whatever they are, and splits the rest at its first comma:
// "{12.5,40}" gives x 12.5 and y 40. Without a comma x and y keep the caller's values, so these
// should be set beforehand.
void ZXUtils::parsePositionString(const std::string& text, float& x, float& y) {
    if (text.size() < 2) return;
    std::string inner = text.substr(1, text.size() - 2);
    std::size_t comma = inner.find(',');
    if (comma == std::string::npos) return;
    x = static_cast<float>(std::atof(inner.substr(0, comma).c_str()));
    y = static_cast<float>(std::atof(inner.substr(comma + 1).c_str()));
}

// Needs exactly two bars, as in "255|128|0"; any other number of them gives black.
engine::Color3B ZXUtils::parseColorString(const std::string& text) {
    std::size_t first = text.find('|');
    if (first == std::string::npos) return engine::Color3B::BLACK;
    std::size_t second = text.find('|', first + 1);
    if (second == std::string::npos || text.find('|', second + 1) != std::string::npos)
        return engine::Color3B::BLACK;
    auto byte = [](const std::string& piece) {
        // Keeps the low eight bits instead of clamping, so 300 becomes 44.
        return static_cast<uint8_t>(std::atoi(piece.c_str()) & 0xff);
    };
    return {byte(text.substr(0, first)), byte(text.substr(first + 1, second - first - 1)),
            byte(text.substr(second + 1))};
}

// Fourteen digits of local time from year to second, so names built from it sort by time as plain
// text.
std::string ZXUtils::getSystemYMDHMS() {
    return engine::formatLocalTime(engine::Clock::nowMs(), "%Y%m%d%H%M%S");
}

std::string ZXUtils::getSystemYMD() {
    return engine::formatLocalTime(engine::Clock::nowMs(), "%Y%m%d");
}
