/*
 * Stores attachments in a vector, in the order they were added, and finds them through a map from
 * (slot, name) to vector position, so the two have to change together.
 */
#include "engine/skeleton/skin.h"

#include "engine/skeleton/attachment.h"
#include "engine/skeleton/skeleton.h"

namespace engine {

Skin::Skin(std::string name) : _name(std::move(name)) {}
Skin::~Skin() = default;

void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
    auto key = std::make_pair(slotIndex, name);
    auto it = _index.find(key);
    if (it != _index.end()) {
        // The entry keeps its position, so the map stays right; the attachment it held is
        // destroyed.
        _entries[it->second].attachment = std::move(attachment);
        return;
    }
    // The size before the push is the position the new entry takes: with 2 entries stored, the
    // third gets 2.
    _index.emplace(key, _entries.size());
    _entries.push_back({slotIndex, name, std::move(attachment)});
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto it = _index.find(std::make_pair(slotIndex, name));
    return it == _index.end() ? nullptr : _entries[it->second].attachment.get();
}

void Skin::attachAll(Skeleton& skeleton, const Skin& oldSkin) const {
    const auto& slots = skeleton.slots();
    for (const Entry& entry : oldSkin._entries) {
        if (entry.slotIndex < 0 || static_cast<std::size_t>(entry.slotIndex) >= slots.size()) continue;
        Slot& slot = *slots[static_cast<std::size_t>(entry.slotIndex)];
        // Compared by pointer, so a slot switched to something else keeps what it shows.
        if (slot.attachment() != entry.attachment.get()) continue;
        if (Attachment* replacement = getAttachment(entry.slotIndex, entry.name))
            slot.setAttachment(replacement);
    }
}

}  // namespace engine
