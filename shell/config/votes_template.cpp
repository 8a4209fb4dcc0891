/*
 * Copies a constant array of contestants into the table kept by ConfigDataTemplate, making one
 * heap object per row. The array order is the insertion order.
 */
#include "shell/config/votes_template.h"

#include <memory>

namespace {

// The pointers refer to string literals, which live as long as the program. InitData copies them
// into the std::string fields of the row it builds.
struct VotesRow {
    const char* key;
    const char* name;
    int votes;
    const char* rankIcon;
};

// clang-format off
// key, name, votes, rank icon; in the order of the ranking at the start
const VotesRow kRows[] = {
    {"005", "npc005", 49963, "game/ui/icon/rank/npc001.png"},
    {"017", "npc017", 45698, "game/ui/icon/rank/npc002.png"},
    {"006", "npc006", 38774, "game/ui/icon/rank/npc003.png"},
    {"015", "npc015", 35021, ""},
    {"009", "npc009", 32166, ""},
    {"010", "npc010", 28805, ""},
    {"003", "npc003", 25697, ""},
    {"008", "npc008", 23035, ""},
    {"001", "npc001", 20869, ""},
    {"007", "npc007", 18069, ""},
    {"016", "npc016", 15263, ""},
    {"018", "npc018", 13664, ""},
    {"002", "npc002", 11540, ""},
    {"011", "npc011", 9510, ""},
    {"004", "npc004", 8258, ""},
    {"014", "npc014", 6675, ""},
    {"012", "npc012", 4855, ""},
    {"013", "npc013", 2560, ""},
    {"019", "npc019", 630, ""},
    {"020", "zazo", 100, ""},
};
// clang-format on

}  // namespace

void VotesTemplate::InitData() {
    // When beginBuild returns false the call ends here, before a row is made or inserted.
    if (!ConfigDataTemplate<VotesTemplate>::beginBuild()) return;
    for (const VotesRow& r : kRows) {
        auto row = std::make_unique<VotesTemplate>();
        row->Key = r.key;
        row->Name = r.name;
        row->Votes = r.votes;
        row->RankIcon = r.rankIcon;
        // The move hands the row over and leaves the local pointer null, so the fields have to be
        // filled before this.
        ConfigDataTemplate<VotesTemplate>::insert(std::move(row));
    }
}
