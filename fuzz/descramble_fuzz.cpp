// Feeds arbitrary bytes to the descrambler: the first byte gives the key's length (1 to
// 32), the key follows, the rest is the file. Descrambling gives back what scrambling was
// given, and any other file comes back as it was or 3 bytes shorter.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "shell/qv_decrypt_file_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool silenced = (fuzzing::silenceLog(), true);
    (void)silenced;
    if (size < 2) return 0;
    std::size_t keyLength = 1 + data[0] % 32;
    if (size < 1 + keyLength) return 0;
    std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
    std::vector<uint8_t> file(data + 1 + keyLength, data + size);

    QVDecryptFileUtils* descrambler = QVDecryptFileUtils::getInstance();
    descrambler->setDecryptEnabled(true, key);
    FUZZ_CHECK(descrambler->isDecryptEnabled());

    std::vector<uint8_t> scrambled = file;
    descrambler->scrambleData(scrambled);
    FUZZ_CHECK(scrambled.size() == file.size() + QVDecryptFileUtils::kMarkerSize);
    descrambler->decryptData(scrambled);
    FUZZ_CHECK(scrambled == file);

    std::vector<uint8_t> read = file;
    descrambler->decryptData(read);
    FUZZ_CHECK(read.size() == file.size() || read.size() + QVDecryptFileUtils::kMarkerSize == file.size());

    descrambler->setDecryptEnabled(false, "");
    return 0;
}
