// Feeds arbitrary text to the XML table reader (the message table and its kind). A table
// that is refused is empty; a table that is read gives the same rows when read again, and
// every row is found by its key.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "shell/config/xml_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool silenced = (fuzzing::silenceLog(), true);
    (void)silenced;
    const char* text = reinterpret_cast<const char*>(data);
    XmlTable table;
    if (!table.parseText(text, size, "fuzz.xml")) {
        FUZZ_CHECK(table.queryAttributes().empty());
        return 0;
    }
    XmlTable again;
    FUZZ_CHECK(again.parseText(text, size, "fuzz.xml"));
    FUZZ_CHECK(again.queryAttributes().size() == table.queryAttributes().size());
    for (const auto& [key, row] : table.queryAttributes()) {
        const XmlTableAttributes* found = again.queryAttribute(key);
        FUZZ_CHECK(found != nullptr);
        FUZZ_CHECK(found->attributes() == row.attributes());
        for (const auto& [name, value] : row.attributes()) {
            FUZZ_CHECK(row.convertToString(name) == value);
            (void)row.convertToInt(name);
            (void)row.convertToFloat(name);
        }
    }
    return 0;
}
