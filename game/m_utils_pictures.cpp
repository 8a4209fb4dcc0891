// The photo album and the mask pictures: names in the settings store, files in
// the host's temporary folder.
//
// A saved name becomes the path of a file that may be deleted, so a name is taken
// only when it is a bare 14-digit time stamp, and only once: two entries naming one
// file would let the removal of one delete the other's picture. New names step past
// every name in use, in the list and on disk, for the same reason.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "game/m_utils.h"
#include "game/saved_entry.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Keeps the lists s_localPhotos and s_allMasks in step with their picture files and with one
// settings string each. The init functions split that string at '|', check every entry and count
// what they drop; adding and removing change the list, delete files where needed and save at once.
// Adding only hands out a name and records it, and the picture itself is not written here. The
// worn mask is stored as a place in the mask list, so each removal there must also correct that
// number.
const char* const kTag = "MUtils";
const char* const kPhotosKey = "photos";
const char* const kMasksKey = "masks";
const char* const kStampFormat = "%Y%m%d%H%M%S";
// A day of seconds: far more than any folder of pictures can hold.
const int kMaxNameSteps = 86400;

// Pieces between separators, empty ones included.
std::vector<std::string> splitAll(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        // With no separator left, end - start is larger than the rest and substr stops at the end
        // of the text. "a||b" gives "a", "", "b", and an empty text gives one empty piece.
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

bool parseCoordinate(const std::string& text, float& value) {
    double number = 0;
    const char* end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, number);
    // The whole text must be a number, so "12.5x" is refused, as are infinities and NaN.
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(number)) return false;
    value = static_cast<float>(number);
    // Tested again after narrowing: 1e300 is finite as a double but not as a float.
    return std::isfinite(value);
}

// As a default-formatted stream writes a float: at most six significant digits.
std::string formatCoordinate(float value) {
    std::ostringstream out;
    // Another locale could write a decimal comma, and the comma separates the fields of a saved
    // mask.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

template <class Record>
bool isNameUsed(const std::vector<Record>& records, const std::string& name) {
    for (const Record& record : records)
        if (record.name == name) return true;
    return false;
}

// The time stamp of now, moved on by a second while the list or the folder has it.
template <class Record>
std::string newPictureName(const std::vector<Record>& records, std::string (*pathOf)(const std::string&)) {
    int64_t now = engine::Clock::nowMs();
    std::string name;
    for (int step = 0; step < kMaxNameSteps; ++step) {
        name = engine::formatLocalTime(now + step * int64_t(1000), kStampFormat);
        // If the clock does not format to fourteen digits, further seconds would hardly help, so
        // the search ends.
        if (!MUtils::isPictureName(name)) break;
        // The folder is checked as well as the list, since a file can outlast its entry. A second
        // picture within the same second gets the next second's stamp.
        if (!isNameUsed(records, name) && !ZXUtils::fileExists(pathOf(name))) return name;
    }
    engine::log(engine::LogPriority::Error, kTag,
                "no unused picture name near %s; the picture may replace another", name.c_str());
    return name;
}

// Only a bare name can reach the folder: a record changed through its pointer must not
// point the deletion elsewhere.
void deletePicture(const std::string& name, std::string (*pathOf)(const std::string&)) {
    if (!MUtils::isPictureName(name)) return;
    std::string path = pathOf(name);
    if (ZXUtils::deleteFile(path) != 0)
        engine::log(engine::LogPriority::Debug, kTag, "deletePicture: could not remove %s", path.c_str());
}

// Shifts the player's worn mask (1-based, three digits) after the mask at `index` went.
void followRemovedMask(int index) {
    std::string& worn = MUtils::s_modelInfo.mask;
    if (worn.empty()) return;
    int number = 0;
    const char* end = worn.data() + worn.size();
    auto parsed = std::from_chars(worn.data(), end, number);
    // A worn value that is not wholly a number names no place in the list and stays as it is.
    if (parsed.ec != std::errc() || parsed.ptr != end) return;
    // With "005" worn, removing index 4 takes that very mask off, removing index 2 turns it into
    // "004", and removing index 6 changes nothing.
    if (number == index + 1)
        worn.clear();
    else if (number > index + 1)
        worn = ZXUtils::stringAddInt("", number - 1, 3);
}

// Tallies why saved entries were dropped, so a damaged list gives one warning with the reasons
// instead of one line per entry.
struct SkipCount {
    int badName = 0;
    int duplicate = 0;
    int malformed = 0;
    int missingFile = 0;
    int overLimit = 0;

    int total() const { return badName + duplicate + malformed + missingFile + overLimit; }
    void report(const char* key, std::size_t kept) const {
        if (total() == 0) return;
        engine::log(engine::LogPriority::Warn, kTag,
                    "saved \"%s\": kept %zu entries, skipped %d (%d bad names, %d repeated, %d malformed, "
                    "%d without file, %d beyond %d)",
                    key, kept, total(), badName, duplicate, malformed, missingFile, overLimit,
                    MUtils::kMaxPictures);
    }
};

}  // namespace

bool MUtils::isPictureName(const std::string& name) {
    if (name.size() != 14) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

// ---- Photo album ----

std::string MUtils::getLocalPhotoPath(const std::string& name) {
    return ZXUtils::getTemporaryFolderPath() + "photo" + name + ".png";
}

void MUtils::initLocalPhotos() {
    std::string text = saved::readString(kPhotosKey);
    // An empty setting returns before the list is cleared, so photos already in memory stay.
    if (text.empty()) return;
    s_localPhotos.clear();
    SkipCount skipped;
    for (const std::string& name : splitAll(text, '|')) {
        if (name.empty()) continue;
        // The name is checked before a path is built from it, and the limit comes last, so only
        // entries good in every other way count as over it. Dropped entries leave their files on
        // disk.
        if (!isPictureName(name)) {
            ++skipped.badName;
        } else if (isNameUsed(s_localPhotos, name)) {
            ++skipped.duplicate;
        } else if (!ZXUtils::fileExists(getLocalPhotoPath(name))) {
            ++skipped.missingFile;
        } else if (s_localPhotos.size() >= std::size_t(kMaxPictures)) {
            ++skipped.overLimit;
        } else {
            s_localPhotos.push_back(PicInfo{name, false});
        }
    }
    skipped.report(kPhotosKey, s_localPhotos.size());
}

std::string MUtils::addLocalPhoto() {
    // Chosen while the oldest photo is still listed, so the search steps past its name too.
    std::string name = newPictureName(s_localPhotos, &MUtils::getLocalPhotoPath);
    // New photos go to the back, so the front is the oldest. The loop makes room for one more.
    while (s_localPhotos.size() >= std::size_t(kMaxPictures)) {
        deletePicture(s_localPhotos.front().name, &MUtils::getLocalPhotoPath);
        s_localPhotos.erase(s_localPhotos.begin());
    }
    s_localPhotos.push_back(PicInfo{name, false});
    saveLocalPhotos();
    return name;
}

std::string MUtils::removeLocalPhoto(int index) {
    if (index < 0 || index >= int(s_localPhotos.size())) return "";
    // A copy, because erasing destroys the record and the name is still returned.
    std::string name = s_localPhotos[index].name;
    deletePicture(name, &MUtils::getLocalPhotoPath);
    s_localPhotos.erase(s_localPhotos.begin() + index);
    saveLocalPhotos();
    return name;
}

void MUtils::saveLocalPhotos() {
    std::string text;
    int count = getLocalPhotosSize();
    for (int i = 0; i < count; ++i) {
        const std::string& name = s_localPhotos[i].name;
        if (name.empty()) continue;
        if (!text.empty()) text += '|';
        text += name;
    }
    saved::writeString(kPhotosKey, text);
}

std::vector<PicInfo> MUtils::getLocalPhotos() {
    return s_localPhotos;
}

int MUtils::getLocalPhotosSize() {
    // Both the save and the index check rely on this cap, so entries beyond the limit are neither
    // written nor handed out.
    return std::min(int(s_localPhotos.size()), kMaxPictures);
}

PicInfo* MUtils::getLocalPhotoInfo(int index) {
    if (index < 0 || index >= getLocalPhotosSize()) return nullptr;
    // Points into the vector, so adding, removing or loading photos can leave it dangling. Changes
    // made through it reach the settings only with the next save.
    return &s_localPhotos[index];
}

bool MUtils::is2LocalPhotoMax() {
    return getLocalPhotosSize() == kMaxPictures;
}

// ---- Mask pictures ----

std::string MUtils::getMaskPath(const std::string& name) {
    return ZXUtils::getTemporaryFolderPath() + "mask" + name + ".png";
}

void MUtils::initMasks() {
    std::string text = saved::readString(kMasksKey);
    if (text.empty()) return;
    s_allMasks.clear();
    SkipCount skipped;
    for (const std::string& entry : splitAll(text, '|')) {
        if (entry.empty()) continue;
        std::vector<std::string> parts = splitAll(entry, ',');
        MaskInfo mask;
        // An entry is exactly name, x and y; a missing or extra comma makes it malformed.
        if (parts.size() != 3 || parts[0].empty()) {
            ++skipped.malformed;
        } else if (!isPictureName(parts[0])) {
            ++skipped.badName;
        } else if (!parseCoordinate(parts[1], mask.x) || !parseCoordinate(parts[2], mask.y)) {
            ++skipped.malformed;
        } else if (isNameUsed(s_allMasks, parts[0])) {
            ++skipped.duplicate;
        } else if (!ZXUtils::fileExists(getMaskPath(parts[0]))) {
            ++skipped.missingFile;
        } else if (s_allMasks.size() >= std::size_t(kMaxPictures)) {
            ++skipped.overLimit;
        } else {
            // The name is filled in only once every check has passed.
            mask.name = parts[0];
            s_allMasks.push_back(mask);
        }
    }
    skipped.report(kMasksKey, s_allMasks.size());
}

std::string MUtils::addMask(const engine::Vec2& anchor) {
    std::string name = newPictureName(s_allMasks, &MUtils::getMaskPath);
    while (s_allMasks.size() >= std::size_t(kMaxPictures)) {
        deletePicture(s_allMasks.front().name, &MUtils::getMaskPath);
        s_allMasks.erase(s_allMasks.begin());
        // Each eviction moves the remaining masks down by one: a worn "003" becomes "002", and a
        // worn "001" is cleared.
        followRemovedMask(0);
    }
    s_allMasks.push_back(MaskInfo{name, anchor.x, anchor.y});
    saveMasks();
    return name;
}

std::string MUtils::removeMask(int index) {
    if (index < 0 || index >= int(s_allMasks.size())) return "";
    std::string name = s_allMasks[index].name;
    deletePicture(name, &MUtils::getMaskPath);
    s_allMasks.erase(s_allMasks.begin() + index);
    // The index is the place before removal. Only the look in memory changes; saveMasks writes the
    // list and not the look.
    followRemovedMask(index);
    saveMasks();
    return name;
}

void MUtils::saveMasks() {
    std::string text;
    for (const MaskInfo& mask : s_allMasks) {
        if (mask.name.empty()) continue;
        if (!text.empty()) text += '|';
        text += mask.name + "," + formatCoordinate(mask.x) + "," + formatCoordinate(mask.y);
    }
    saved::writeString(kMasksKey, text);
}

std::vector<MaskInfo> MUtils::getAllMasks() {
    // A copy, so changes a caller makes to it do not reach the shared list; getMaskInfo is the way
    // to edit an entry in place.
    return s_allMasks;
}

MaskInfo* MUtils::getMaskInfo(int index) {
    if (index < 0 || index >= int(s_allMasks.size())) return nullptr;
    return &s_allMasks[index];
}
