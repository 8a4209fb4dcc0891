#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/readers/base64.h"
#include "engine/readers/inflate.h"

namespace engine {
namespace {

std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(Base64, DecodesWithOrWithoutPaddingAndRefusesStrangers) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"SGVsbG8=", true, "Hello"},
        {"SGVsbG8", true, "Hello"},
        {"SGVs\n bG8h", true,
         "Hell"
         "o!"},
        {"AAEC/w==", true, std::string("\x00\x01\x02\xFF", 4)},
        {"", true, ""},
        {"SGV$", false, ""},
        {"SG=V", false, ""},
        {"S", false, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(decodeBase64(c.text, out), c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(out, bytesOf(c.bytes)) << c.text; }
    }
}

std::vector<uint8_t> compress(const std::string& text, int windowBits) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&s, text.size()) + 32);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    s.avail_in = static_cast<uInt>(text.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

TEST(Inflate, UnpacksZlibAndGzipAndRefusesCutOrOversizedStreams) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "tile " + std::to_string(i % 97) + ",";
    for (int windowBits : {15, 15 + 16}) {  // zlib, gzip
        std::vector<uint8_t> packed = compress(text, windowBits);
        std::vector<uint8_t> out;
        ASSERT_TRUE(inflateData(packed, out)) << windowBits;
        EXPECT_EQ(out, bytesOf(text));

        std::vector<uint8_t> cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
        EXPECT_FALSE(inflateData(cut, out)) << windowBits;
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(inflateData(packed, out, text.size() - 1)) << "the size guard";
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(inflateData(bytesOf("not compressed at all"), out));
    EXPECT_FALSE(inflateData(nullptr, 0, out));
}

}  // namespace
}  // namespace engine
