// Texts by key from the message table.

#include "game/m_utils.h"
#include "shell/config/message_template.h"

std::string MUtils::getMessageByKey(const std::string& key) {
    // The table writes its own log line when its file is missing or broken.
    const MessageTemplate* row = ConfigDataTemplateXml<MessageTemplate>::Tem(key);
    return row ? row->Text : key;
}
