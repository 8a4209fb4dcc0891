// Feeds arbitrary texts to the library as the host's replies. The first byte picks the
// channel: a report to the native entry (the second and third bytes give the action and
// the result) with a callback waiting for it, or the answer to one of the text calls
// whose answer the library reads. The rest is the text. Reports reach the waiting
// callback whole; answers the library turns into paths give safe ones.

#include <cstddef>
#include <cstdint>

#include "engine/scene/director.h"
#include "fuzz/fuzz_support.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/testing/fake_host.h"

namespace {

struct HostStage {
    HostStage() : host(toolkit::testing::FakeHost::install()) { ZXUtils::start(); }
    fuzzing::Stage stage;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

HostStage& hostStage() {
    static HostStage* made = new HostStage();
    return *made;
}

bool insideFolder(const std::string& path, const std::string& folder) {
    if (path.compare(0, folder.size() + 1, folder + "/") != 0) return false;
    std::string name = path.substr(folder.size() + 1);
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void report(HostStage& s, int action, int result, const std::string& text) {
    // A full-screen report of an earlier round may have stopped the frame loop and held its
    // reply back: the loop runs again and the held reply goes to no callback first.
    engine::Director::getInstance()->startAnimation();
    ZXUtils::callaction_void_callback(HostAction::MessageYesNo, 0, "", nullptr);
    s.stage.harness.stepFrames(2);

    bool replied = false;
    std::string repliedText;
    ZXUtils::callaction_void_callback(HostAction::MessageYesNo, 0, "", [&](int, const std::string& reply) {
        replied = true;
        repliedText = reply;
    });
    ZXUtils::onHostReport(result, text, action);
    s.stage.harness.stepFrames(2);
    // The 0.1 s delay of the events the bridge raises.
    s.stage.harness.stepFrames(8);
    if (replied && text.size() <= toolkit::kMaxHostTextLength) FUZZ_CHECK(repliedText == text);
    // A later report must not reach a callback of this round.
    ZXUtils::callaction_void_callback(HostAction::MessageYesNo, 0, "", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    HostStage& s = hostStage();
    std::string text = fuzzing::text(data + 3, size - 3);
    switch (data[0] % 6) {
        case 0:
            // The host asking to quit ends the engine, and with it the run.
            if (data[1] != HostAction::Quit) report(s, data[1], static_cast<int8_t>(data[2]), text);
            break;
        case 1: {
            s.host->answer(HostAction::TemporaryFolder, text);
            std::string folder = ZXUtils::getTemporaryFolderPath();
            FUZZ_CHECK(!folder.empty() && folder.front() == '/' && folder.back() == '/');
            FUZZ_CHECK(folder.find('\0') == std::string::npos);
            FUZZ_CHECK(folder.find("/../") == std::string::npos);
            break;
        }
        case 2: {
            s.host->answer(HostAction::ListFolder, text);
            std::vector<std::string> files;
            ZXUtils::getFolderFiles("/sdcard/Pictures", files, ".png", data[1] % 3);
            for (const std::string& file : files)
                FUZZ_CHECK(insideFolder(file, "/sdcard/Pictures"));
            break;
        }
        case 3: {
            s.host->answer(HostAction::AdsSize, text);
            engine::Size banner = ZXUtils::getAdsSize('B');
            FUZZ_CHECK(banner.width >= 0 && banner.height >= 0);
            break;
        }
        case 4: {
            s.host->answer(HostAction::AlbumFolder, text);
            // Nothing is kept, so the save stops after reading the answer.
            FUZZ_CHECK(ZXUtils::saveLastScreenShotToSystemAlbum("Orvane", data[1] % 2 == 0, false).empty());
            break;
        }
        default: {
            for (int action : {HostAction::MoreGameEnabled, HostAction::SystemUptime, HostAction::BackPressed,
                               HostAction::DeviceOSFullname, HostAction::LocalizedString})
                s.host->answer(action, text);
            (void)ZXUtils::isMoreGameEnabled();
            (void)ZXUtils::getSystemUptime();
            (void)ZXUtils::backPressed();
            (void)ZXUtils::getDeviceOSFullname();
            (void)ZXUtils::getLocalizedString("key");
            break;
        }
    }
    engine::ReleasePool::instance().drain();
    return 0;
}
