// Texts by key from the message table.

#include "engine/base/content_miss.h"
#include "game/m_utils.h"
#include "shell/config/message_template.h"

std::string MUtils::getMessageByKey(const std::string& key) {
    const MessageTemplate* row = ConfigDataTemplateXml<MessageTemplate>::Tem(key);
    if (!row) {
        // An empty table has said so once already; a key missing from a loaded one is a miss.
        if (ConfigDataTemplateXml<MessageTemplate>::size() > 0)
            engine::logContentMiss(engine::ContentMiss::Message, key);
        return key;
    }
    return row->Text;
}
