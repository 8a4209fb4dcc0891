#pragma once
// The stage designed for the contest: two-digit ids of its four parts and the
// sound key of the show's music.

#include <string>

struct StageInfo {
    std::string floor;
    std::string gate;
    std::string light;
    std::string wall;
    std::string music;  // a sound key, as "BGM:bgm_show01"

    // The stage before the player designs one.
    static StageInfo initial() { return {"01", "01", "01", "01", "BGM:bgm_show01"}; }
};
