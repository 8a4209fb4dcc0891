#pragma once
// The message table: the game's texts by key, read from
// "configXml/MessageTemplate.xml" through the resource search path, so the
// folder of the current language, put in front at launch, supplies its own copy.
// Chinese reads "configXml/MessageTemplate_Chinese.xml". A missing or broken
// file leaves the table empty (one log line); callers then show the key itself.

#include <string>

#include "shell/config/config_data_template_xml.h"

struct MessageTemplate {
    std::string Key;
    std::string Text;

    static void InitData();
};
