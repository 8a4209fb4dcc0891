/*
 * Loads, saves and converts pictures in memory, leaving the PNG and JPEG coding itself to the
 * codec methods. Loading goes from a path to bytes, then to a decoder picked by signature; saving
 * picks an encoder by extension and writes what it returns. A process-wide switch, made of an
 * atomic flag, a recursive lock and the holder's thread id, decides whether a decoded PNG is
 * premultiplied. Off and on calls must pair on the same thread, because the lock is held between
 * them.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

std::atomic<bool> g_premultiplyOn{true};
std::recursive_mutex g_premultiplyLock;
// The thread holding the lock and its off calls not yet paired with an on; both change
// only while the lock is held.
std::atomic<std::thread::id> g_holder{};
int g_offDepth = 0;

// A thread stores no id but its own, so no other thread can make this answer true or false for the
// caller while it asks.
bool heldHere() {
    return g_holder.load() == std::this_thread::get_id();
}

// A test that forgets to turn the switch back on must not leave it off for the next.
[[maybe_unused]] const bool registered = [] {
    addStateReset("image premultiplication switch", [] {
        // Each matched on call also releases one level of the recursive lock, which setting the
        // flag alone would not do.
        while (heldHere() && g_offDepth > 0)
            Image::setPremultiplyAlphaOn();
        g_premultiplyOn = true;
    });
    return true;
}();

// The suffix must be given in lower case, since only the text is folded: "A.PNG" matches ".png".
bool endsWithNoCase(const std::string& text, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    return true;
}

}  // namespace

Image* Image::create() {
    auto* image = new Image();
    image->autorelease();
    return image;
}

RefPtr<Image> Image::make() {
    RefPtr<Image> image(new Image());
    image->release();  // the pointer keeps the only reference
    return image;
}

void Image::setPremultiplyAlphaOff() {
    g_premultiplyLock.lock();
    // The holder and depth are written after the lock is taken, which keeps other threads from
    // changing them at the same time.
    g_holder = std::this_thread::get_id();
    ++g_offDepth;
    g_premultiplyOn = false;
}

void Image::setPremultiplyAlphaOn() {
    // The thread test comes first so that the plain int depth is read by the lock's holder alone.
    if (!heldHere() || g_offDepth == 0) {
        log(LogPriority::Warn, "render",
            "image: premultiply switched on without a matching off on this thread");
        return;
    }
    g_premultiplyOn = true;
    // The holder is cleared before the unlock; afterwards another thread could already have stored
    // its own id, and this would erase it.
    if (--g_offDepth == 0) g_holder = std::thread::id();
    g_premultiplyLock.unlock();
}

bool Image::isPremultiplyAlphaOn() {
    return g_premultiplyOn;
}

bool Image::shouldPremultiplyDecodedPng() {
    if (g_premultiplyOn) return true;
    // A recursive mutex lets its owner in again, so success identifies the holder; the extra level
    // is given back at once to keep the lock count matched with the off calls.
    if (g_premultiplyLock.try_lock()) {
        g_premultiplyLock.unlock();
        return false;
    }
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils& files = FileUtils::getInstance();
    std::string fullPath = files.fullPathForFilename(path);
    if (fullPath.empty()) {
        logContentMissText(LogPriority::Error, "image: cannot find %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = files.getDataFromFile(fullPath);
    if (bytes.empty()) {
        log(LogPriority::Error, "render", "image: cannot read %s", fullPath.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        log(LogPriority::Error, "render", "image: cannot decode %s", fullPath.c_str());
        return false;
    }
    // Set last, because initWithImageData clears the path on entry.
    _filePath = fullPath;
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The decoders replace the pixels only on success, so after a failed decode an earlier picture
    // stays but its path is gone.
    _filePath.clear();
    if (data && length >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return decodePng(data, length);
    if (data && length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg(data, length);
    log(LogPriority::Error, "render", "image: %zu bytes are neither PNG nor JPEG", length);
    return false;
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0) {
        log(LogPriority::Error, "render", "image: bad raw data (%d x %d)", width, height);
        return false;
    }
    _width = width;
    _height = height;
    // The bytes are copied, so the caller keeps its buffer. Widening to size_t before multiplying
    // keeps large sizes out of int arithmetic.
    _data.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    _hasAlpha = true;
    _premultiplied = premultiplied;
    _format = Format::Raw;
    _filePath.clear();
    return true;
}

bool Image::saveToFile(const std::string& path, bool toRGB) const {
    std::vector<uint8_t> bytes;
    if (endsWithNoCase(path, ".png")) {
        bytes = encodePng(toRGB);
    } else if (endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg")) {
        bytes = encodeJpeg();
    } else {
        log(LogPriority::Error, "render", "image: cannot save %s: only .png and .jpg are written",
            path.c_str());
        return false;
    }
    // An empty result means a failed encoder or an image without pixels; nothing is written in
    // either case.
    if (bytes.empty()) {
        log(LogPriority::Error, "render", "image: cannot encode %s", path.c_str());
        return false;
    }
    if (!FileUtils::getInstance().writeDataToFile(bytes, path)) {
        log(LogPriority::Error, "render", "image: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

void Image::flipVertical() {
    size_t row = static_cast<size_t>(_width) * 4;
    std::vector<uint8_t> scratch(row);
    // With 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays. An empty image starts with bottom
    // at -1 and skips the loop.
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = _data.data() + top * row;
        uint8_t* b = _data.data() + bottom * row;
        std::memcpy(scratch.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, scratch.data(), row);
    }
}

void Image::premultiplyAlpha() {
    if (_premultiplied) return;
    // Alpha itself is left as it is. A channel of 200 at alpha 128 becomes (25600 + 127) / 255 =
    // 100.
    for (size_t i = 0; i + 3 < _data.size(); i += 4) {
        uint8_t a = _data[i + 3];
        for (int c = 0; c < 3; ++c)
            _data[i + c] = premultiplied(_data[i + c], a);
    }
    _premultiplied = true;
}

void Image::unpremultiplyAlpha() {
    if (!_premultiplied) return;
    for (size_t i = 0; i + 3 < _data.size(); i += 4) {
        unsigned a = _data[i + 3];
        for (int c = 0; c < 3; ++c) {
            unsigned v = _data[i + c];
            // Rounding loses detail: 100 at alpha 128 gives (25500 + 64) / 128 = 199, not the 200
            // it may have started as. Alpha 0 has no colour to recover and would divide by zero,
            // and the cap covers channels larger than their alpha.
            _data[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (v * 255 + a / 2) / a));
        }
    }
    _premultiplied = false;
}

}  // namespace engine
