#pragma once
// The game's reminders: scheduled with the host when the game goes to the background,
// cancelled at launch and on every return, so they only fire while the game stays away.
//
// Day 2 comes at 22:00 (or the same time the next day when the game leaves between 06:00
// and 22:00); the days after at 12:00 on odd days and 18:00 on even ones. Before 06:00
// the day counting starts a day earlier. Times are the device's local wall clock.

#include <cstdint>
#include <string>

class QVLocalNotification {
  public:
    QVLocalNotification() = delete;

    // Asks the host for the right to post notifications.
    static void registerNotification();
    // Cancels every pending reminder.
    static void clearLocalNotification();
    // Seconds from `time` until the reminder of day `day`; `time` is a local wall-clock
    // count of seconds whose remainder modulo 86400 is the time of day.
    static int64_t getNotificationDelay(int64_t time, int day);
    // The reminder text of the day: one of the message's "|||"-separated greetings at
    // random, or the whole message; "" when the message table has none.
    static std::string getNotificationMessage(int day);
    // Schedules the reminders of days 2 to 8 from now.
    static void setLocalNotification();

    // Now on the engine clock as local wall-clock seconds: the local calendar fields read
    // as if they were UTC.
    static int64_t localWallClockSeconds();
};
