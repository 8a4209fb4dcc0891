/*
 * Feeds property lists to the reader and checks the values, the key order and the error texts that
 * come back. The text tests go through parsePlist, all but the threaded one by way of
 * parseUnterminated, and judge the PlistResult by ok(), root and error. One long sheet serves as
 * the sample of value kinds and also as the text that is cut short at each length. The file test
 * first sets up the FileUtils singleton with a root, a search path and a read delegate, then reads
 * by relative name.
 */
#include "engine/readers/plist.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

// zeta.png stands before alpha.png so that a map sorted by key would show up as a wrong order. The
// number under big lies above 2147483647, the largest 32-bit signed integer.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>zeta.png</key>
        <dict>
            <key>frame</key><string>{{2,3},{40,50}}</string>
            <key>rotated</key><true/>
        </dict>
        <key>alpha.png</key>
        <dict>
            <key>frame</key><string>{{44,3},{10,10}}</string>
            <key>rotated</key><false/>
        </dict>
    </dict>
    <key>points</key>
    <array><string>{0,0}|{0.5,1}|{1,0}</string><array><integer>1</integer></array></array>
    <key>text</key><string>  a &amp; b &lt;c&gt; <!-- note --> d  </string>
    <key>empty</key><string/>
    <key>count</key><integer>-42</integer>
    <key>big</key><integer>3000000000</integer>
    <key>ratio</key><real>0.5</real>
    <key>exp</key><real>-1.25e2</real>
    <key>when</key><date>2024-01-02T03:04:05Z</date>
    <key>bytes</key><data>
        AAEC/w==
    </data>
    <key>hello</key><data>SGVsbG8</data>
</dict>
</plist>
)";

// No terminator and an exact-size heap buffer, so an over-read is caught by the sanitizer.
PlistResult parseUnterminated(const std::string& text) {
    // For an empty text the vector is empty and data() may be null, so the parser has to go by the
    // size alone.
    std::vector<char> bytes(text.begin(), text.end());
    return parsePlist(bytes.data(), bytes.size());
}

TEST(PlistReader, ReadsEveryKindAndKeepsDictOrder) {
    PlistResult result = parseUnterminated(kSheet);
    // A failed parse stops the test here, because the lookups below need a map as the root.
    ASSERT_TRUE(result.ok()) << result.error;
    const ValueMap& root = result.root.asMap();
    EXPECT_EQ(root.keys(), (std::vector<std::string>{"frames", "points", "text", "empty", "count", "big",
                                                     "ratio", "exp", "when", "bytes", "hello"}));

    const ValueMap& frames = root.at("frames").asMap();
    EXPECT_EQ(frames.keys(), (std::vector<std::string>{"zeta.png", "alpha.png"}));
    EXPECT_EQ(frames.at("zeta.png").asMap().at("frame").asString(), "{{2,3},{40,50}}");
    EXPECT_EQ(frames.at("zeta.png").asMap().at("rotated"), Value(true));
    EXPECT_EQ(frames.at("alpha.png").asMap().at("rotated"), Value(false));

    const ValueVector& points = root.at("points").asVector();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].asString(), "{0,0}|{0.5,1}|{1,0}");
    EXPECT_EQ(points[1], Value(ValueVector{Value(1)}));

    // The XML comment disappears but the space on each side of it stays, which gives the two
    // spaces before d. The decoded <c> is plain text and must not be taken for an element.
    EXPECT_EQ(root.at("text").asString(), "  a & b <c>  d  ");
    EXPECT_EQ(root.at("empty"), Value(""));
    EXPECT_EQ(root.at("count"), Value(-42));
    // An integer element that does not fit an int is expected as a double.
    EXPECT_EQ(root.at("big"), Value(3000000000.0));
    EXPECT_EQ(root.at("ratio"), Value(0.5));
    EXPECT_EQ(root.at("exp"), Value(-125.0));
    EXPECT_EQ(root.at("when"), Value("2024-01-02T03:04:05Z"));
    // The length is given because the first byte is zero: without it the expected string would end
    // there and be empty.
    EXPECT_EQ(root.at("bytes").asString(), std::string("\x00\x01\x02\xFF", 4));
    EXPECT_EQ(root.at("hello").asString(), "Hello");  // padding may be left out
}

TEST(PlistReader, RootsWithoutThePlistWrapperAndRepeatedKeys) {
    PlistResult array = parseUnterminated("<array><real>1</real><string>x</string></array>");
    ASSERT_TRUE(array.ok()) << array.error;
    EXPECT_EQ(array.root, Value(ValueVector{Value(1.0), Value("x")}));

    PlistResult repeated = parseUnterminated(
        "<plist><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
        "<key>a</key><integer>3</integer></dict></plist>");
    ASSERT_TRUE(repeated.ok()) << repeated.error;
    // A repeated key keeps its first place and takes its last value: a is 1, b is 2, then a
    // becomes 3, so the order stays a, b.
    EXPECT_EQ(repeated.root.asMap().keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(repeated.root.asMap().at("a").asInt(), 3);
}

TEST(PlistReader, MalformedDocumentsFailWithAReason) {
    struct Case {
        std::string text;
        const char* reason;  // a fragment of the error text
    };
    const Case cases[] = {
        {"", "empty"},
        {"not xml", ""},
        {"<plist><dict><key>a</key></dict></plist>", "without a value"},
        {"<plist><dict><string>x</string><string>y</string></dict></plist>", "where a <key> belongs"},
        {"<plist>\n<set/></plist>", "unknown element <set> on line 2"},
        {"<plist><data>@@@@</data></plist>", "base64"},
        {"<plist><data>QUJDRA=x</data></plist>", "base64"},
        {"<plist></plist>", "empty <plist>"},
        {"<plist><dict/><dict/></plist>", "more than one"},
        {"<plist><dict><key>a</key><integer>1</integer></dict>", ""},
        {"<?xml version=\"1.0\"?>", ""},
        {std::string(200, '<'), ""},
    };
    for (const auto& c : cases) {
        PlistResult result = parseUnterminated(c.text);
        EXPECT_FALSE(result.ok()) << c.text;
        EXPECT_TRUE(result.root.isNull()) << c.text;
        // An empty reason is found at position 0 in any string, so those cases ask only for a
        // failure and a null root.
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.text << ": " << result.error;
    }
}

TEST(PlistReader, EveryCutOfADocumentFailsWithoutReadingPastTheEnd) {
    std::string text = kSheet;
    // Ends the text right after the closing tag, whose length is 8. With the newline kept, the
    // longest cut would still be a whole document and would parse.
    text = text.substr(0, text.rfind("</plist>") + 8);
    // The uncut text has to parse, or the failures of its cuts would prove nothing.
    ASSERT_TRUE(parseUnterminated(text).ok());
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(parseUnterminated(text.substr(0, cut)).ok()) << "cut at " << cut;
}

TEST(PlistReader, FilesComeThroughTheFileUtilitiesAndFailuresGiveEmptyResultsWithALogLine) {
    testing::TempFolder temp;
    // The file lies only below fr-fr/, so finding it as particles/snow.plist shows that the search
    // path is used.
    temp.write("content/fr-fr/particles/snow.plist",
               "<plist><dict><key>maxParticles</key><integer>80</integer>"
               "</dict></plist>");
    temp.write("content/list.plist", "<plist><array><true/></array></plist>");
    temp.write("content/broken.plist", "<plist><dict><key>a</key>");
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(temp / "content");
    files.addSearchPathInFront("fr-fr/");
    int reads = 0;
    files.setReadDelegate([&](const std::string&, std::vector<uint8_t>&) { ++reads; });

    EXPECT_EQ(readPlistMap("particles/snow.plist").at("maxParticles").asInt(), 80);
    EXPECT_EQ(files.getValueMapFromFile("particles/snow.plist").size(), 1u);
    EXPECT_EQ(files.getValueVectorFromFile("list.plist"), (ValueVector{Value(true)}));
    // One read for each of the three calls above: asking for snow.plist a second time reads it
    // again.
    EXPECT_EQ(reads, 3);

    // Four ways to fail: no such file, a text cut short, and a sound document whose root is an
    // array where a map is wanted or the reverse.
    const char* failing[][2] = {{"missing.plist", "map"},
                                {"broken.plist", "map"},
                                {"list.plist", "map"},
                                {"particles/snow.plist", "vector"}};
    for (const auto& [name, kind] : failing) {
        // A new capture for each name, so the count of one line covers this read alone.
        testing::LogCapture log;
        bool empty = std::string(kind) == "map" ? readPlistMap(name).empty() : readPlistVector(name).empty();
        EXPECT_TRUE(empty) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_NE(log.lines()[0].find(name), std::string::npos) << log.lines()[0];
    }
}

TEST(PlistReader, ConcurrentParsesAreIndependent) {
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed, and the sums are read after
    // the joins.
    std::vector<int> wrong(6, 0);
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                // The number is unique to thread and round, such as 3007 for thread 3 in round 7,
                // so a value leaking over from another parse would be noticed.
                std::string text =
                    "<plist><array><integer>" + std::to_string(t * 1000 + i) + "</integer></array>";
                // Odd rounds leave the closing tag out, so failing parses run beside good ones.
                if (i % 2 == 0) text += "</plist>";
                PlistResult result = parsePlist(text);
                bool right = i % 2 == 0 ? result.ok() && result.root.asVector().at(0).asInt() == t * 1000 + i
                                        : !result.ok() && !result.error.empty();
                if (!right) ++wrong[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : wrong)
        EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace engine
