// Look-ups over the shared records: partners, custom hairs, props and the ranking.

#include <algorithm>
#include <charconv>

#include "game/m_utils.h"
#include "shell/config/votes_template.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Searches the shared lists of MUtils from front to back, and builds fresh sorted lists for the
// props and the vote ranking. Pointers handed out lead to the shared records themselves, so a
// write through one shows in later look-ups. The partner map fills itself from the table below on
// first use, while the hair and item lists must be filled before a search can find anything.
// getPlayerRank expects the list that getNPCList returns.
struct PartnerRow {
    int id;
    const char* nameKey;
    const char* skeleton;
    const char* partnerKey;
    float x, y, scale;
};

// clang-format off
const PartnerRow kPartners[] = {
    {1, "npc:name001", "game/skeleton/boy/boy4", "partner001", 185, -21, 1.0f},
    {2, "npc:name002", "game/skeleton/boy/boy3", "partner002", 136, -7, 1.0f},
    {3, "npc:name003", "game/skeleton/boy/boy2", "partner003", 159, 84, 1.0f},
    {4, "npc:name004", "game/skeleton/boy/boy1", "partner004", 163, 0, 1.05f},
};
// clang-format on

const int kPropSlots = 50;
const int kRivals = 19;

// The leading decimal number of a text, 0 when there is none.
int leadingNumber(const std::string& text) {
    // from_chars leaves value untouched when it fails, so this 0 is the answer for an empty text,
    // a text with no leading number and a number too large for int. "012" gives 12.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "prop:007" gives "007"; a key without a colon comes back whole.
std::string afterLastColon(const std::string& key) {
    std::size_t colon = key.rfind(':');
    return colon == std::string::npos ? key : key.substr(colon + 1);
}

}  // namespace

// The returned pointer leads into the shared map, so changes made through it last. An unknown id
// gives null.
PartnerInfo* MUtils::getPartnerInfo(int id) {
    if (s_partnerInfos.empty()) {
        for (const PartnerRow& row : kPartners)
            s_partnerInfos[row.id] =
                PartnerInfo{row.id, row.nameKey, row.skeleton, row.partnerKey, row.x, row.y, row.scale};
    }
    auto it = s_partnerInfos.find(id);
    return it == s_partnerInfos.end() ? nullptr : &it->second;
}

DiyHairInfo* MUtils::getDiyHairInfo(const std::string& key) {
    for (DiyHairInfo& hair : s_diyHairs)
        if (hair.key == key) return &hair;
    return nullptr;
}

DiyHairInfo* MUtils::getDiyHairInfo(const std::string& hairId, const std::string& colourId) {
    return getDiyHairInfo(getDiyHairKey(hairId, colourId));
}

// The first hair that matches both ids wins. No match gives an empty key, which getDiyHairInfo
// then looks up like any other key.
std::string MUtils::getDiyHairKey(const std::string& hairId, const std::string& colourId) {
    for (const DiyHairInfo& hair : s_diyHairs)
        if (hair.hairId == hairId && hair.colourId == colourId) return hair.key;
    return "";
}

// decoName works both ways: a given name says which place gets the style, and an empty one is
// filled with the name of the place chosen here. It stays empty when the hair is unknown or has no
// places.
void MUtils::setDiyHairDeco(const std::string& key, const std::string& style, std::string& decoName) {
    DiyHairInfo* hair = getDiyHairInfo(key);
    if (!hair) return;
    int styleNumber = leadingNumber(style);
    if (!decoName.empty()) {
        hair->setDeco(decoName, styleNumber);
        return;
    }
    std::size_t places = std::min(hair->decoNames.size(), hair->decoStyles.size());
    if (places == 0) return;
    std::size_t picked = places;
    // Style 0 marks a free place, and the first free one is taken before any used place is
    // overwritten.
    for (std::size_t i = 0; i < places; ++i) {
        if (hair->decoStyles[i] == 0) {
            picked = i;
            break;
        }
    }
    if (picked == places) {
        // The turn is shared by every hair, so it may have run past this hair's places.
        picked = static_cast<std::size_t>(s_diyDecoTurn) % places;
        // With 3 places all in use and a turn of 4, place 4 % 3 = 1 is overwritten and the next
        // turn is 2.
        s_diyDecoTurn = static_cast<int>((picked + 1) % places);
    }
    hair->decoStyles[picked] = styleNumber;
    decoName = hair->decoNames[picked];
}

OtherLockItem* MUtils::getOtherLockItem(const std::string& key) {
    for (OtherLockItem& item : s_otherLockItems)
        if (item.key == key) return &item;
    return nullptr;
}

// An unknown key and an item without a position both give MPositionTypeNone, so the result alone
// does not tell them apart.
MPositionType MUtils::getPositionTypeByKey(const std::string& key) {
    const OtherLockItem* item = getOtherLockItem(key);
    return item ? item->position : MPositionTypeNone;
}

MPositionType MUtils::getPositionTypeByString(const std::string& text) {
    if (text == "hand") return MPositionTypeHand;
    if (text == "ground") return MPositionTypeGround;
    if (text == "special") return MPositionTypeSpecial;
    return MPositionTypeNone;
}

std::string MUtils::getOtherItemKey(MPositionType position, const std::string& variantId) {
    for (const OtherLockItem& item : s_otherLockItems)
        if (item.position == position && item.variantId == variantId) return item.key;
    return "";
}

std::vector<std::string> MUtils::getPropSortInfos() {
    std::vector<std::string> keys;
    for (int n = 1; n <= kPropSlots; ++n)
        keys.push_back(ZXUtils::stringAddInt("prop:", n, 3));
    // Owned props come first, and each group runs by number: with only 3 and 7 owned the order is
    // 003, 007, 001, 002, 004. A slot with no item record counts as not owned.
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& p, const std::string& q) {
        bool ownedP = isOtherItemUnlocked(p);
        bool ownedQ = isOtherItemUnlocked(q);
        if (ownedP != ownedQ) return ownedP;
        return leadingNumber(afterLastColon(p)) < leadingNumber(afterLastColon(q));
    });
    std::vector<std::string> ids;
    for (const std::string& key : keys)
        ids.push_back(afterLastColon(key));
    return ids;
}

std::vector<NPCVotesInfo> MUtils::getNPCList() {
    std::vector<NPCVotesInfo> ranking;
    for (int n = 1; n <= kRivals; ++n) {
        std::string id = ZXUtils::stringAddInt("", n, 3);
        // A rival without a votes row is left out, so the ranking can be shorter than 20 entries.
        if (const VotesTemplate* row = ConfigDataTemplate<VotesTemplate>::Tem(id))
            ranking.push_back(NPCVotesInfo{id, row->Votes});
    }
    // The player is added after the rivals, so on equal votes the rivals stay ahead.
    ranking.push_back(NPCVotesInfo{kPlayerId, s_zazoVotes});
    // Built in id order; a stable sort keeps that order among equal votes.
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const NPCVotesInfo& a, const NPCVotesInfo& b) { return a.compare(b); });
    return ranking;
}

// Ranks count from 1; 0 means the player is not in the list.
int MUtils::getPlayerRank(const std::vector<NPCVotesInfo>& ranking) {
    for (std::size_t i = 0; i < ranking.size(); ++i)
        if (ranking[i].id == kPlayerId) return static_cast<int>(i) + 1;
    return 0;
}
