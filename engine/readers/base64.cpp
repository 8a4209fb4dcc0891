/*
 * Gathers six bits per digit and emits three bytes for every four digits, then handles a shorter
 * last group. After a false result `bytes` may hold what was decoded so far.
 */
#include "engine/readers/base64.h"

namespace engine {
namespace {

int digitOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

bool decodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        int digit = digitOf(c);
        if (digit < 0 || padded) return false;
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        if (++count == 4) {
            bytes.push_back(static_cast<uint8_t>(bits >> 16));
            bytes.push_back(static_cast<uint8_t>(bits >> 8));
            bytes.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover digit carries six bits, too few for a byte. Two carry 12, so the low 4 are
    // dropped; three carry 18, giving two bytes and dropping 2. "TWE" gives 79236: shifted by 10
    // it is 77 ("M"), by 2 its low byte is 97 ("a").
    if (count == 1) return false;
    if (count == 2) bytes.push_back(static_cast<uint8_t>(bits >> 4));
    if (count == 3) {
        bytes.push_back(static_cast<uint8_t>(bits >> 10));
        bytes.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return true;
}

}  // namespace engine
