#pragma once
// A saved photo of the album: the time stamp that names its file.

#include <string>

struct PicInfo {
    std::string name;
    bool marked = false;  // toggled by the album on the map; never saved
};
