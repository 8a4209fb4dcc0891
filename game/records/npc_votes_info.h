#pragma once
// One contestant of the fans ranking.

#include <string>

struct NPCVotesInfo {
    std::string id;  // "001" to "019" for rivals, "020" for the player
    int votes = 0;

    // True when this contestant ranks above the other: more votes.
    bool compare(const NPCVotesInfo& other) const { return votes > other.votes; }
};
