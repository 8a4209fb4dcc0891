#pragma once
// A prop bought with candies in the mystery house.

#include <string>

// Where a prop goes on the character.
enum MPositionType {
    MPositionTypeNone = 0,
    MPositionTypeHand = 1,
    MPositionTypeGround = 2,
    MPositionTypeSpecial = 3,
};

struct OtherLockItem {
    std::string key;  // "prop:001" to "prop:030"
    MPositionType position = MPositionTypeNone;
    std::string variantId;  // the 3-digit number within its position, "001" to "010"
    int price1 = 0;         // in candies of kind 1
    int price2 = 0;
    int price3 = 0;
    bool unlocked = false;
    std::string resource;  // two skeleton base names joined by ","; either side may be empty

    // The text before the first "," and the text after the last ",".
    std::string firstResource() const;
    std::string lastResource() const;
};
