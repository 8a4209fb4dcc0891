/*
 * Checks when the reminders of QVLocalNotification fall due, which text and sound they carry, and
 * that they leave as host actions. The delay rule is tested first from plain numbers. The fixture
 * tests then set the harness clock, call setLocalNotification and read back what the host
 * recorded, one text per reminder with its parts joined by bars. Tests that need their own
 * greetings write a MessageTemplate.xml and put its folder into the resource lookup before they
 * ask for a message.
 */
#include "shell/qv_local_notification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "shell_test_support.h"

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// All times are in seconds. `tod` counts from midnight and `delay` counts from `tod`, so their sum
// gives the due hour: leaving at 15 h with the 45 h of day 3 makes 60 h, which is noon two days
// on.
struct DelayCase {
    int64_t tod;
    int day;
    int64_t delay;
};

TEST(QVLocalNotification, ReminderDelaysByTimeOfDayAndDayNumber) {
    // At 22:00 sharp the daytime and the late rule agree on a full day for day 2, so only the row
    // one second later tells them apart. At 06:00 the step is visible at once: 16 hours there, 24
    // hours one second later.
    const DelayCase cases[] = {
        // After 22:00: day 2 at 22:00 tomorrow, day 3 at 12:00 two days on.
        {23 * kHour + 1800, 2, 22 * kHour + 1800},
        {23 * kHour + 1800, 3, 36 * kHour + 1800},
        // Before 06:00 the days count from the day before: 22:00 today, 12:00 tomorrow.
        {5 * kHour, 2, 17 * kHour},
        {5 * kHour, 3, 31 * kHour},
        {5 * kHour, 4, kDay + 37 * kHour},
        // In the day: the same time tomorrow, then noon and 18:00 on alternate days.
        {15 * kHour, 2, kDay},
        {15 * kHour, 3, 9 * kHour + kDay + 12 * kHour},
        {15 * kHour, 4, 9 * kHour + 2 * kDay + 18 * kHour},
        {15 * kHour, 7, 9 * kHour + 5 * kDay + 12 * kHour},
        {15 * kHour, 8, 9 * kHour + 6 * kDay + 18 * kHour},
        // Edges: 22:00 itself is late, 06:00 itself is early.
        {22 * kHour - 1, 2, kDay},
        {22 * kHour, 2, kDay},
        {22 * kHour + 1, 2, kDay - 1},
        {6 * kHour, 2, 16 * kHour},
        {6 * kHour + 1, 2, kDay},
        {6 * kHour, 3, 18 * kHour + 12 * kHour},
        {6 * kHour + 1, 3, 18 * kHour - 1 + kDay + 12 * kHour},
        {0, 2, 22 * kHour},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "time of day " << c.tod << ", day " << c.day);
        // Only the time of day counts, whatever the date.
        EXPECT_EQ(QVLocalNotification::getNotificationDelay(c.tod, c.day), c.delay);
        // Adding 19723 whole days to the epoch gives 2024-01-01, so this is the same time of day
        // on a real date and must yield the same delay.
        EXPECT_EQ(QVLocalNotification::getNotificationDelay(19723 * kDay + c.tod, c.day), c.delay);
    }
}

// Call at() once per test: it moves the clock on by the given seconds, so a second call would add
// to the first instead of setting a new hour.
class LocalNotificationTest : public shell_test::ShellTest {
  protected:
    // The harness starts at 2024-01-01 00:00 UTC, the tests' time zone.
    void at(int64_t secondsAfterMidnight) { harness.advanceClock(secondsAfterMidnight * 1000); }

    // `folder` must end in a slash, because the names are appended to it as they are. The stream
    // is a temporary that closes at the end of its statement, so the file is complete on disk when
    // this returns.
    void writeMessages(const std::string& folder, const std::string& rows) {
        std::filesystem::create_directories(folder + "configXml");
        std::ofstream(folder + "configXml/MessageTemplate.xml") << "<XML_TABLE>" << rows << "</XML_TABLE>";
    }

    // The parts stay strings so that the tests pin the exact format the host gets, such as the six
    // decimals of the delay.
    struct Reminder {
        std::string text, delay, repeat, sound;
    };
    // Cuts each recorded text at its bars, in the order of the calls: "Hello|79200.000000|0|"
    // gives four parts, the last one empty. A greeting with a bar of its own would give more
    // parts, so such a greeting is tested through getNotificationMessage instead.
    std::vector<Reminder> reminders() const {
        std::vector<Reminder> out;
        for (const auto& call : host->callsOf(HostAction::AddNotification)) {
            std::vector<std::string> parts;
            std::size_t start = 0;
            for (std::size_t bar = call.text.find('|'); bar != std::string::npos;
                 bar = call.text.find('|', start)) {
                parts.push_back(call.text.substr(start, bar - start));
                start = bar + 1;
            }
            parts.push_back(call.text.substr(start));
            EXPECT_EQ(parts.size(), 4u) << call.text;
            // A failed EXPECT does not stop the test, so the resize keeps the four reads below
            // within range.
            parts.resize(4);
            out.push_back({parts[0], parts[1], parts[2], parts[3]});
        }
        return out;
    }
};

TEST_F(LocalNotificationTest, LeavingAt15SchedulesDaysTwoToEightWithTheirGreetingsAndTheSound) {
    at(15 * kHour);
    QVLocalNotification::setLocalNotification();

    // The greeting is drawn at random, so a test can only ask that it belongs to the set of its
    // day.
    const std::set<std::string> nextDay = {"Your prom dress is waiting for you!",
                                           "Come back and try a new hairstyle!"};
    const std::set<std::string> oddDay = {"The prom is coming soon. Get ready!", "Your fans miss you!"};
    const std::set<std::string> evenDay = {"New looks are waiting in the salon!", "Time for a makeover!"};
    const char* delays[] = {"86400.000000",  "162000.000000", "270000.000000", "334800.000000",
                            "442800.000000", "507600.000000", "615600.000000"};
    std::vector<Reminder> sent = reminders();
    ASSERT_EQ(sent.size(), 7u);
    for (int day = 2; day <= 8; ++day) {
        SCOPED_TRACE(day);
        const Reminder& r = sent[static_cast<std::size_t>(day - 2)];
        // Day 2 has its own greetings although it is even, so it must be tested before the parity.
        const auto& texts = day == 2 ? nextDay : day % 2 ? oddDay : evenDay;
        EXPECT_TRUE(texts.count(r.text)) << r.text;
        EXPECT_EQ(r.delay, delays[day - 2]);
        EXPECT_EQ(r.repeat, "0");
        EXPECT_EQ(r.sound, "sound:notifi.mp3");
    }
}

TEST_F(LocalNotificationTest, TheDelaysFollowTheLocalWallClockNotUtc) {
    const char* previous = std::getenv("TZ");
    // The value is copied because setenv may overwrite the storage that getenv points into.
    std::string saved = previous ? previous : "";
    setenv("TZ", "UTC-2", 1);  // two hours ahead of UTC
    tzset();

    // In UTC this would be 21:30, still daytime, and day 2 would get 86400 seconds. The local
    // 23:30 is late, so the delay is 22.5 hours, or 81000 seconds.
    at(21 * kHour + 1800);  // 23:30 there
    QVLocalNotification::setLocalNotification();

    // The zone is restored before the first ASSERT, which could leave the test early and hand the
    // changed zone to the tests that follow.
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    std::vector<Reminder> sent = reminders();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0].delay, "81000.000000");   // 22:00 the next day
    EXPECT_EQ(sent[1].delay, "131400.000000");  // 12:00 the day after
}

TEST_F(LocalNotificationTest, WithoutTheNotificationSoundTheSoundPartIsEmpty) {
    std::string pack = harness.writableFolder() + "pack/";
    writeMessages(pack, R"(<Row Key="notifi:nextday" Text="Hello"/>)");
    // The new root holds nothing but the message file, so the lookup finds no sound there.
    engine::FileUtils::getInstance().setResourceRoot(pack);

    QVLocalNotification::setLocalNotification();

    std::vector<Reminder> sent = reminders();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0].text, "Hello");
    for (const Reminder& r : sent)
        EXPECT_EQ(r.sound, "");
    // Days without a message get an empty text.
    EXPECT_EQ(sent[1].text, "");
}

TEST_F(LocalNotificationTest, AGreetingIsDrawnFromTheMessagesPiecesOrTheWholeMessageIsUsed) {
    std::string folder = harness.writableFolder() + "texts/";
    // Three bars separate the pieces and a single bar is ordinary text. The last row ends in a
    // separator, and the empty piece behind it must not be drawn.
    writeMessages(folder, R"(<Row Key="notifi:nextday" Text="Hello|||Welcome back"/>)"
                          R"(<Row Key="notifi:thirdday" Text="A whole | message"/>)"
                          R"(<Row Key="notifi:fourthday" Text="Only this|||"/>)");
    engine::FileUtils::getInstance().addSearchPathInFront(folder);
    ZXUtils::randomize();

    std::set<std::string> drawn;
    // With two equally likely pieces, a hundred draws make it practically impossible to miss one.
    for (int i = 0; i < 100; ++i)
        drawn.insert(QVLocalNotification::getNotificationMessage(2));
    EXPECT_EQ(drawn, std::set<std::string>({"Hello", "Welcome back"}));
    for (int day : {3, 5, 7})
        EXPECT_EQ(QVLocalNotification::getNotificationMessage(day), "A whole | message");
    // The expression runs through days 4, 6 and 8, which share the message of the fourth day.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(QVLocalNotification::getNotificationMessage(4 + 2 * (i % 3)), "Only this");
}

TEST_F(LocalNotificationTest, RegisteringAndClearingAreHostActions) {
    QVLocalNotification::registerNotification();
    QVLocalNotification::clearLocalNotification();
    // The one empty string also proves that registering happens exactly once and carries no text.
    EXPECT_EQ(textsOf(HostAction::RegisterNotification), std::vector<std::string>({""}));
    EXPECT_TRUE(called(HostAction::ClearNotifications));
}

}  // namespace
