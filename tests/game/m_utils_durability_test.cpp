// A process killed in the middle of a burst of saves: the store still opens with
// every value flushed before the kill.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/m_utils.h"
#include "game_state_fixture.h"

namespace gametest {
namespace {

using MUtilsDurabilityTest = GameStateTest;

// The child's side: each experience point and candy is saved (and flushed) on its
// own; after both, the step number goes down the pipe. Never returns.
[[noreturn]] void saveBurst(int pipeOut) {
    MUtils::initAllData();
    for (int step = 1;; ++step) {
        MUtils::addLevelEx(1);
        MUtils::refreshUnlockItemNum(1, 1);
        if (::write(pipeOut, &step, sizeof step) != sizeof step) ::_exit(2);
    }
}

TEST_F(MUtilsDurabilityTest, AKillMidBurstLosesNothingThatWasFlushed) {
    MUtils::initAllData();
    MUtils::subStar();
    MUtils::addStar(3);
    std::string photo = MUtils::addLocalPhoto();
    writePhotoFile(photo);
    restart();

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        saveBurst(fds[1]);
    }
    ::close(fds[1]);

    // Let the burst run a while, then kill it wherever it is.
    int acknowledged = 0, step = 0;
    while (acknowledged < 40 && ::read(fds[0], &step, sizeof step) == sizeof step)
        acknowledged = step;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(fds[0], &step, sizeof step) == sizeof step)
        acknowledged = step;
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
    ASSERT_GE(acknowledged, 40);

    // Everything acknowledged is there; at most the step in flight may be there too.
    relaunch();
    EXPECT_FALSE(exists(folder.path() + "settings.xml.corrupt"));
    int levelEx = MUtils::getLevelEx();
    EXPECT_GE(levelEx, acknowledged);
    EXPECT_LE(levelEx, acknowledged + 1);
    EXPECT_GE(MUtils::s_unlockItem01, levelEx - 1);
    EXPECT_LE(MUtils::s_unlockItem01, levelEx);
    EXPECT_EQ(MUtils::getStar(), 3.0f);
    ASSERT_EQ(MUtils::getLocalPhotosSize(), 1);
    EXPECT_EQ(MUtils::getLocalPhotoInfo(0)->name, photo);
}

}  // namespace
}  // namespace gametest
