/*
 * Fills the message table from one XML file, picked by the current language name, with one row for
 * each distinct Key attribute.
 */
#include "shell/config/message_template.h"

#include <memory>

#include "shell/config/xml_table.h"

void MessageTemplate::InitData() {
    if (!ConfigDataTemplateXml<MessageTemplate>::beginBuild()) return;
    bool chinese = ConfigLanguageSetting::instance()->getCurLanguageName() == "Chinese";
    const char* path = chinese ? "configXml/MessageTemplate_Chinese.xml" : "configXml/MessageTemplate.xml";
    XmlTable table;
    table.parse(path);
    // The reader's own key is ignored. When two entries carry the same Key attribute, the one
    // visited first stays.
    for (const auto& [readerKey, attributes] : table.queryAttributes()) {
        auto row = std::make_unique<MessageTemplate>();
        row->Key = attributes.convertToString("Key");
        row->Text = attributes.convertToString("Text");
        ConfigDataTemplateXml<MessageTemplate>::insert(std::move(row));
    }
}
