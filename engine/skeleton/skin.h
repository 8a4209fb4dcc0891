#pragma once
// A skin: attachments by (slot, name). The default skin holds what every skin shares;
// named skins hold the variants (hair styles). Owns its attachments.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Attachment;
class Skeleton;

class Skin {
  public:
    explicit Skin(std::string name);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const std::string& name() const { return _name; }

    // Replaces an earlier attachment of the same slot and name.
    void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    // Null when the skin has none.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;

    struct Entry {
        int slotIndex;
        std::string name;
        std::unique_ptr<Attachment> attachment;
    };
    // In the order they were added.
    const std::vector<Entry>& entries() const { return _entries; }

    // For a skin change: every slot of the skeleton that shows an attachment of
    // `oldSkin` gets this skin's attachment of the same name, when it has one.
    void attachAll(Skeleton& skeleton, const Skin& oldSkin) const;

  private:
    std::string _name;
    std::vector<Entry> _entries;
    std::map<std::pair<int, std::string>, std::size_t> _index;
};

}  // namespace engine
