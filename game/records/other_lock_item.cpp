/*
 * Splits the resource pair at its commas; without one, both halves are the whole text.
 */
#include "game/records/other_lock_item.h"

std::string OtherLockItem::firstResource() const {
    return resource.substr(0, resource.find(','));
}

std::string OtherLockItem::lastResource() const {
    std::size_t comma = resource.rfind(',');
    return comma == std::string::npos ? resource : resource.substr(comma + 1);
}
