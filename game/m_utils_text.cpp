// Texts by key from the message table, and small text helpers.

#include "engine/base/content_miss.h"
#include <cstdio>
#include <ctime>

#include "engine/base/clock.h"
#include "game/m_utils.h"
#include "shell/config/message_template.h"

// Looks up message texts by key and does small string and time work. Nothing is kept between
// calls, but the two first-letter helpers change the caller's string in place and return that same
// reference. A key without a row comes back as the text itself, so callers still have something to
// show.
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

std::string MUtils::getLastKey(const std::string& text) {
    std::size_t colon = text.rfind(':');
    // "message:reset" gives "reset"; a text ending in a colon gives an empty key.
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

std::string MUtils::getStringWithSeparate(const std::vector<std::string>& texts) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The separator goes before each item but the first, so "a" and "b" give "a|b".
        if (i) joined += "|";
        joined += texts[i];
    }
    return joined;
}

std::string& MUtils::getFirstCharLower(std::string& text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string& MUtils::getFirstCharUpper(std::string& text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

int64_t MUtils::stringToDatetime(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // A date without a time fills only three of the six numbers and gives -1.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        return -1;
    std::tm time{};
    // tm counts years from 1900 and months from 0: 2024-03 becomes 124 and 2.
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    // mktime reads the fields as local time, here with daylight saving declared off.
    time.tm_isdst = 0;
    return static_cast<int64_t>(std::mktime(&time));
}

std::string MUtils::getSystemYMDHMS() {
    return engine::formatLocalTime(engine::Clock::nowMs(), "%Y-%m-%d %H:%M:%S");
}
