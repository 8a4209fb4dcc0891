#pragma once
// Named events that animations fire at key times, with the values they carry.

#include <string>

namespace engine {

// The definition: the name and its default values.
struct SkeletonEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// One firing: a key of an event timeline, or what a listener receives. A key may
// override each default value.
struct SkeletonEvent {
    const SkeletonEventData* data = nullptr;  // owned by the skeleton data
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

}  // namespace engine
