#pragma once
// A saved mask picture: the time stamp that names its file and the anchor at
// which the picture hangs on the head.

#include <string>

struct MaskInfo {
    std::string name;
    float x = 0;
    float y = 0;
};
