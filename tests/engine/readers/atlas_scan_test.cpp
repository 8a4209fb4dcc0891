#include "engine/readers/atlas_scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using Names = std::vector<std::string>;

TEST(AtlasScan, PageNamesFollowEmptyLinesUnderBothRules) {
    struct Case {
        std::string text;
        Names allPages;
        Names afterEmptyLineOnly;
    };
    const Case cases[] = {
        // A two-page atlas as exporters write it: the text starts with an empty line.
        {"\nhair.png\nsize: 64,64\nformat: RGBA8888\nbang\n  rotate: false\n\nhair2.png\nsize: 32,32\n",
         {"hair.png", "hair2.png"},
         {"hair.png", "hair2.png"}},
        // The first line is a page: only the format's rule sees it.
        {"body.png\nsize: 8,8\n\nface.png\nformat: RGBA8888\n", {"body.png", "face.png"}, {"face.png"}},
        // Windows line ends: the carriage return is not part of the name, and "\r\n" alone is empty.
        {"\r\ndress.png\r\nsize: 1,1\r\n\r\nshoes.png\r\n",
         {"dress.png", "shoes.png"},
         {"dress.png", "shoes.png"}},
        // Several empty lines, and a last line without a line feed.
        {"\n\n\na.png\nx\n\n\nb.png", {"a.png", "b.png"}, {"a.png"}},
        // A line of spaces is not empty, so what follows it is no page.
        {"\na.png\n \nnot-a-page\n", {"a.png"}, {"a.png"}},
        {"", {}, {}},
        {"\n\n", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An exact-size heap copy without a terminator: the scan must stay inside it.
        std::vector<char> bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(scanAtlasPageNames(bytes.data(), bytes.size()), c.allPages);
        EXPECT_EQ(scanAtlasPageNames(bytes.data(), bytes.size(), AtlasScanRule::AfterEmptyLineOnly),
                  c.afterEmptyLineOnly);
    }
    EXPECT_TRUE(scanAtlasPageNames(nullptr, 4).empty());
}

}  // namespace
}  // namespace engine
