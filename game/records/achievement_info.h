#pragma once
// One achievement: reached at a level; its reward claimed once.

struct AchievementInfo {
    int level = 0;  // the level that reaches it
    bool claimed = false;
};
