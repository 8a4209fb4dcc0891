/*
 * Works out when each of seven reminders falls due and hands them to the host with a text and a
 * sound. Scheduling reads the local wall clock once, then asks the two helpers for each day's
 * delay and a randomly picked greeting. Nothing is kept between calls, and scheduling does not
 * cancel earlier reminders, so a caller that wants a fresh set clears first.
 */
#include "shell/qv_local_notification.h"

#include <ctime>
#include <vector>

#include "engine/base/clock.h"
#include "engine/platform/file_utils.h"
#include "shell/config/message_template.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kSixAm = 6 * 3600;
constexpr int64_t kNoon = 12 * 3600;
constexpr int64_t kSixPm = 18 * 3600;
constexpr int64_t kTenPm = 22 * 3600;
constexpr int kFirstDay = 2;
constexpr int kLastDay = 8;
const char* const kSoundFile = "sound/notifi.mp3";
const char* const kSoundName = "sound:notifi.mp3";
const char* const kGreetingSeparator = "|||";

std::string messageOf(const std::string& key) {
    const MessageTemplate* row = ConfigDataTemplateXml<MessageTemplate>::Tem(key);
    return row ? row->Text : "";
}

}  // namespace

void QVLocalNotification::registerNotification() {
    ZXUtils::callaction_void(HostAction::RegisterNotification, "");
}

void QVLocalNotification::clearLocalNotification() {
    ZXUtils::clearAllLocalNotifications();
}

int64_t QVLocalNotification::getNotificationDelay(int64_t time, int day) {
    int64_t tod = time % kDay;
    // The remainder keeps the sign of a negative time: -3600 becomes 82800, which is 23:00.
    if (tod < 0) tod += kDay;
    if (day == kFirstDay) {
        // Leaving at 23:00 gives 86400 + 79200 - 82800 = 82800 seconds, so 22:00 on the next day.
        if (tod > kTenPm - 1) return kDay + kTenPm - tod;
        if (tod > kSixAm) return kDay;
        return kTenPm - tod;
    }
    int64_t hour = (day == 3 || day == 5 || day == 7) ? kNoon : kSixPm;
    // Up to and including 06:00 the night still counts as the day before. For day 3, leaving at
    // 10:00 gives 50400 + 86400 + 43200 = 180000 seconds, noon two days on; leaving at 05:00 gives
    // 68400 + 0 + 43200 = 111600, noon the next day.
    int64_t daysAhead = tod > kSixAm ? day - 2 : day - 3;
    return (kDay - tod) + daysAhead * kDay + hour;
}

std::string QVLocalNotification::getNotificationMessage(int day) {
    std::string text = messageOf(day == kFirstDay ? "notifi:nextday"
                                 : day % 2 == 1   ? "notifi:thirdday"
                                                  : "notifi:fourthday");
    const std::string separator = kGreetingSeparator;
    if (text.find(separator) == std::string::npos) return text;
    std::vector<std::string> greetings;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        greetings.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // A trailing separator adds no blank greeting: "a|||b|||" gives a and b.
    if (start < text.size()) greetings.push_back(text.substr(start));
    if (greetings.empty()) return "";
    return greetings[static_cast<std::size_t>(ZXUtils::randomInt(static_cast<long>(greetings.size())))];
}

int64_t QVLocalNotification::localWallClockSeconds() {
    std::tm local = engine::localTimeOf(engine::Clock::nowMs());
    // timegm reads the fields as UTC without touching the process's time zone.
    return static_cast<int64_t>(timegm(&local));
}

void QVLocalNotification::setLocalNotification() {
    int64_t time = localWallClockSeconds();
    const char* sound = engine::FileUtils::getInstance().isFileExist(kSoundFile) ? kSoundName : nullptr;
    for (int day = kFirstDay; day <= kLastDay; ++day) {
        // The delays stay below eight days, small enough for a float to hold whole seconds
        // exactly.
        ZXUtils::addLocalNotification(getNotificationMessage(day),
                                      static_cast<float>(getNotificationDelay(time, day)), 0, sound);
    }
}
