/*
 * Generates the hair table by arithmetic instead of listing it: one running number yields the
 * style, the colour and the texts derived from them.
 */
#include "shell/config/hair_diy_template.h"

#include <cstdio>
#include <memory>

namespace {

// A higher count needs a further entry in kVariants; a missing one would be a null pointer, which
// std::string cannot take.
const int kStyles = 5;
const int kColours = 5;

// Variant letters by style, 1 to 5.
const char* const kVariants[kStyles] = {"a", "a:b:c", "a:b:c:d:e:f", "a:b", "a:b:c:d:e"};

std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

std::string decoBones(int style) {
    std::string g = std::to_string(style);
    return "guadian1_hairdiy" + g + ":guadian2_hairdiy" + g + ":guadian3_hairdiy" + g;
}

}  // namespace

// Rows 1 to 25 run through the colours of style 1, then of style 2, and so on.
void HairDiyTemplate::InitData() {
    if (!ConfigDataTemplate<HairDiyTemplate>::beginBuild()) return;
    for (int n = 1; n <= kStyles * kColours; ++n) {
        // Both parts count from 1. For n = 8, style is 7 / 5 + 1 = 2 and colour is 7 % 5 + 1 = 3,
        // giving key "008" and texture "002_003".
        int style = (n - 1) / kColours + 1;
        int colour = (n - 1) % kColours + 1;
        auto row = std::make_unique<HairDiyTemplate>();
        row->Key = threeDigits(n);
        row->HairId = threeDigits(style);
        row->ColourId = threeDigits(colour);
        row->Variants = kVariants[style - 1];
        row->DecoBones = decoBones(style);
        row->Unlocked = colour == 1;
        row->TextureId = threeDigits(style) + "_" + threeDigits(colour);
        ConfigDataTemplate<HairDiyTemplate>::insert(std::move(row));
    }
}
