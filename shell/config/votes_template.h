#pragma once
// The votes table: the contestants of the fans ranking with their votes at the
// start. Keys are three-digit contestant ids; "020" is the player's own entry.

#include <string>

#include "shell/config/config_data_template.h"

struct VotesTemplate {
    std::string Key;
    std::string Name;
    int Votes = 0;
    std::string RankIcon;  // image path, or "" for no icon

    static void InitData();
};
