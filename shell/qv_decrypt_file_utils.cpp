/*
 * Scrambles and restores file contents with a table built from a key, and can hook the restoring
 * step into the engine's file reads. Scrambled data carries a marker at its end, which decides
 * whether a buffer is restored or left alone. One XOR routine serves both directions. Enabling
 * builds the table and gives the read delegate its own copy, while direct calls use the instance's
 * table, so a key must be set before those.
 */
#include "shell/qv_decrypt_file_utils.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/platform/file_utils.h"

namespace {

const char* const kLogTag = "ZXUtils";

// The scrambler's constants; the asset tool uses the same ones.
constexpr int64_t kTableStart = 0x2F1B;
constexpr int64_t kTableModulus = 251;
constexpr std::size_t kCombineModulus = 256;
// The table index of byte i is i modulo (i % kIndexSpread + kIndexBase): the divisor lies in
// [kIndexBase, kIndexBase + kIndexSpread - 1], so the index always falls inside the table.
constexpr std::size_t kIndexSpread = 5;
constexpr std::size_t kIndexBase = 250;
static_assert(kIndexBase + kIndexSpread - 1 <= QVDecryptFileUtils::kTableSize, "index beyond the table");

const bool g_resetRegistered = [] {
    engine::addStateReset("QVDecryptFileUtils", [] { QVDecryptFileUtils::resetState(); });
    return true;
}();

}  // namespace

const uint8_t QVDecryptFileUtils::kMarker[QVDecryptFileUtils::kMarkerSize] = {0x51, 0x56, 0x7E};

QVDecryptFileUtils* QVDecryptFileUtils::getInstance() {
    (void)g_resetRegistered;
    static QVDecryptFileUtilsImpl instance;
    return &instance;
}

void QVDecryptFileUtils::setDecryptEnabled(bool enabled, const std::string& key) {
    engine::FileUtils& files = getFileUtilsInstance();
    // The delegate is taken out before the table is cleared.
    if (!enabled) {
        files.setReadDelegate(nullptr);
        _table.fill(0);
        _enabled = false;
        return;
    }
    // buildTable() takes a remainder by the key's length, so an empty key must not reach it.
    if (key.empty()) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "setDecryptEnabled",
                    "an empty key builds no table, descrambling stays off");
        return;
    }
    buildTable(key, _table);
    _enabled = true;
    // Captured by value, so the delegate does not depend on later changes to _table. A new key
    // takes effect on reads only through another call that installs a new delegate.
    const std::array<uint8_t, kTableSize> table = _table;
    files.setReadDelegate([table](const std::string&, std::vector<uint8_t>& bytes) {
        // Data without the marker passes unchanged, so plain and scrambled files can be mixed.
        if (!hasMarker(bytes)) return;
        combine(bytes, bytes.size() - kMarkerSize, table);
        bytes.resize(bytes.size() - kMarkerSize);
    });
}

// Repeats the delegate's steps on a caller's buffer; a change to the format has to be made in both
// places.
void QVDecryptFileUtils::decryptData(std::vector<uint8_t>& data) const {
    if (!hasMarker(data)) return;
    combine(data, data.size() - kMarkerSize, _table);
    data.resize(data.size() - kMarkerSize);
}

void QVDecryptFileUtils::scrambleData(std::vector<uint8_t>& data) const {
    combine(data, data.size(), _table);
    // Appended after the XOR so that the marker stays readable. Empty data becomes the marker
    // alone and is restored to empty.
    data.insert(data.end(), kMarker, kMarker + kMarkerSize);
}

void QVDecryptFileUtils::resetState() {
    QVDecryptFileUtils* instance = getInstance();
    instance->_table.fill(0);
    instance->_enabled = false;
    // The file utilities are torn down between tests on their own; their step goes with them.
}

void QVDecryptFileUtils::buildTable(const std::string& key, std::array<uint8_t, kTableSize>& table) {
    table.fill(0);
    int64_t sum = kTableStart;
    for (std::size_t i = 0; i < kTableSize; ++i) {
        // The cast makes bytes above 127 count as negative on every platform, whatever the
        // signedness of char. For the key "A" (65), the sums 12124 and 12189 give the entries 76
        // and 141.
        sum += static_cast<signed char>(key[i % key.size()]);
        int64_t rest = sum % kTableModulus;
        // A remainder in C++ takes the sign of the sum, which such bytes can push below 0.
        if (rest < 0) rest += kTableModulus;
        table[i] = static_cast<uint8_t>(rest);
    }
}

void QVDecryptFileUtils::combine(std::vector<uint8_t>& data, std::size_t count,
                                 const std::array<uint8_t, kTableSize>& table) {
    for (std::size_t i = 0; i < count; ++i) {
        // For byte 300 the divisor is 300 % 5 + 250 = 250, so the index is 50. The position enters
        // the mask as well, so data must be processed whole from its first byte, not in separate
        // pieces.
        std::size_t j = i % (i % kIndexSpread + kIndexBase);
        data[i] ^= static_cast<uint8_t>((i + table[j]) % kCombineModulus);
    }
}

bool QVDecryptFileUtils::hasMarker(const std::vector<uint8_t>& data) {
    // Without this check the subtraction below would point before the start of a short buffer.
    if (data.size() < kMarkerSize) return false;
    const uint8_t* tail = data.data() + data.size() - kMarkerSize;
    for (std::size_t i = 0; i < kMarkerSize; ++i) {
        if (tail[i] != kMarker[i]) return false;
    }
    return true;
}

engine::FileUtils& QVDecryptFileUtilsImpl::getFileUtilsInstance() {
    // Fetched anew on each call rather than stored, because the file utilities can be torn down
    // between tests.
    return engine::FileUtils::getInstance();
}

std::vector<uint8_t> QVDecryptFileUtilsImpl::getDataFromFile(const std::string& path) const {
    return engine::FileUtils::getInstance().getDataFromFile(path);
}
