// Behaviour carried by the records themselves.

#include <gtest/gtest.h>

#include "game/records/diy_hair_info.h"
#include "game/records/other_lock_item.h"

namespace {

// The first resource ends at the first comma and the last one starts after the last comma, so
// "a,b,c" gives "a" and "c" and the middle is dropped. Without a comma both calls return the whole
// text.
TEST(OtherLockItemTest, TheResourceSplitsAtItsFirstAndLastComma) {
    struct Case {
        const char* resource;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"game/skeleton/clothes/cane/cane01,", "game/skeleton/clothes/cane/cane01", ""},
        {",game/skeleton/ground/ground_a/ground01", "", "game/skeleton/ground/ground_a/ground01"},
        {"up,down", "up", "down"},
        {"a,b,c", "a", "c"},
        {"alone", "alone", "alone"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        OtherLockItem item;
        item.resource = c.resource;
        EXPECT_EQ(item.firstResource(), c.first) << c.resource;
        EXPECT_EQ(item.lastResource(), c.last) << c.resource;
    }
}

TEST(DiyHairInfoTest, ABowGoesOnTheFirstPlaceOfThatName) {
    DiyHairInfo hair;
    hair.decoNames = {"guadian1_hairdiy2", "guadian2_hairdiy2", "guadian1_hairdiy2"};
    hair.decoStyles = {0, 0, 0};
    // decoNames and decoStyles are matched by index; the name stands at 0 and 2, and index 0 alone
    // takes the 3.
    hair.setDeco("guadian1_hairdiy2", 3);
    // A name found nowhere leaves the styles as they were.
    hair.setDeco("nowhere", 5);
    EXPECT_EQ(hair.decoStyles, (std::vector<int>{3, 0, 0}));
}

}  // namespace
