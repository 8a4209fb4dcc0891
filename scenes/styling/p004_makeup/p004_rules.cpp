// The makeup scene's pure rules: list names, picture folders, draw keys and pens.
#include <cmath>

#include "scenes/styling/p004_makeup/p004.h"

namespace {

// The nine characters after a thumbnail list's key ("Scroll" and the 3-digit number).
constexpr size_t kListSuffixLength = 9;

// A pattern with a word holds one "%s", which getFolderPath replaces with that word.
struct FolderRow {
    const char* key;
    const char* pattern;
    const char* word;  // null: the pattern is the whole folder
};
const FolderRow kFolders[] = {
    {"eye", "game/04_makeup/%s/03_thumb/", "04_eye"},
    {"eyeBrow", "game/04_makeup/%s/06_thumb/", "05_eyeBrow"},
    {"eyeLiner", "game/04_makeup/%s/05_thumb/", "06_eyeLiner"},
    {"eyeShadow", "game/04_makeup/%s/05_thumb/", "07_eyeShadow"},
    {"mascara", "game/04_makeup/%s/06_thumb/", "08_mascara"},
    {"hair", "game/04_makeup/%s/04_thumb/", "14_hair"},
    {"paste", "game/04_makeup/%s/06_thumb/", "13_paste"},
    {"skin", "game/04_makeup/01_foundation/05_thumb/", nullptr},
};

// compare stops at the end of text, so a text shorter than the prefix gives false.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Each search restarts at the beginning, so a match formed by joining the two sides of a cut goes
// too. The part must not be empty, or the loop would not end.
void eraseAll(std::string& text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part))
        text.erase(at, part.size());
}

}  // namespace

// "eyeShadowScroll012" gives "eyeShadow" and 12. Only the last three characters are checked, not
// the word before them. On failure the outputs stay untouched, and either pointer may be null.
bool P004::parseThumbListName(const std::string& name, std::string* key, int* number) {
    if (name.size() <= kListSuffixLength) return false;
    std::string digits = name.substr(name.size() - 3);
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    if (key) *key = name.substr(0, name.size() - kListSuffixLength);
    if (number) *number = std::stoi(digits);
    return true;
}

// Keys match exactly, so "eye" does not catch "eyeBrow". "eye" gives
// "game/04_makeup/04_eye/03_thumb/", and an unknown key gives an empty string.
std::string P004::getFolderPath(const std::string& key) {
    for (const FolderRow& row : kFolders) {
        if (key != row.key) continue;
        if (!row.word) return row.pattern;
        std::string folder = row.pattern;
        folder.replace(folder.find("%s"), 2, row.word);
        return folder;
    }
    return "";
}

// "makeup:mascaraBox" gives "mascara", and "eyeliner:eyeshadow" gives two keys. There is always at
// least one entry, possibly empty, so callers may read keys[0].
std::vector<std::string> P004::getDrawKey(const std::string& text) {
    std::string key = text;
    eraseAll(key, "makeup:");
    eraseAll(key, "Box");
    // Both lip finishes share the canvas "lip". The blusher keeps its suffix because blusherMatte
    // and blusherBlink have separate canvases.
    if (startsWith(key, "lip")) {
        eraseAll(key, "Matte");
        eraseAll(key, "Blink");
    }
    std::vector<std::string> keys;
    size_t colon = key.find(':');
    keys.push_back(key.substr(0, colon));
    if (colon != std::string::npos) keys.push_back(key.substr(colon + 1));
    return keys;
}

P004::Pen P004::getPen(const std::string& toolName, const std::string& parentName) {
    if (startsWith(toolName, "eyeShadow")) return {1.0f, 30};
    if (startsWith(toolName, "lip")) return {1.0f, -60};
    // The mascara and blusher pages both name their tools "brush_NN", so the parent's name
    // decides.
    if (startsWith(toolName, "brush")) {
        if (startsWith(parentName, "mascara")) return {1.0f, -90};
        if (startsWith(parentName, "blusher")) return {1.5f, 30};
        return {1.0f, 0};
    }
    if (toolName == "powderBrush" || toolName == "cotton") return {2.0f, 0};
    if (toolName == "eyeBrowBrush" || toolName == "pasteBrush") return {1.0f, 45};
    if (toolName == "eyeLinerBrush") return {1.0f, 60};
    return {1.0f, 0};
}

// The negated angle makes a positive tilt turn clockwise with y pointing up: (0, 10) tilted by 90
// becomes (10, 0).
engine::Vec2 P004::tiltOffset(const engine::Vec2& offset, float tilt) {
    float radians = -tilt * 3.14159265358979f / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    return engine::Vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
}
