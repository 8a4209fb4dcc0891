#pragma once
// The sound table: every sound key of the game with its files and how it plays.
// Keys are a prefix ("Common" for every scene, "BGM" for music, a scene's "P0nn"),
// a colon and a name. Read by the keyed audio controller.

#include <string>

#include "shell/config/config_data_template.h"

struct SoundTemplate {
    std::string Key;
    std::string Files;  // ":"-joined paths; one is picked per play
    std::string Mode;
    float Duration = 0;  // seconds; 0 plays to the end
    float Delay = 0;     // seconds before the start
    bool Loop = false;
    std::string Exclusion;  // ","-joined keys that must not sound meanwhile; empty = none
    float Volume = 1.0f;

    static void InitData();
};
