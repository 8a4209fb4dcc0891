/*
 * Answers the game's numbered host actions on a desktop that has no ads, shops or dialogs of its
 * own. Actions sent without a question are logged, and those the game waits on are answered
 * through ZXUtils::onHostReport before the call returns, so the receiver must be ready beforehand.
 * Questions that want a text back are not logged; they are answered from the Config, the file
 * system or fixed values. The Config is read from the environment once and supplies the folders
 * for the log, temporary files and albums.
 */
#include "toolkit/bridge/desktop_host.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/log.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"

namespace toolkit {
namespace {

// A variable that is set but empty counts as not set, so an empty ORVANE_STORE still gives
// "Google".
std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Lets callers join with "/" without doubling it: "/a//" becomes "/a". A lone "/" is kept, since
// cutting it would leave no path at all.
std::string trimSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Makes each parent in turn and then the folder itself: "/a/b/c" makes "/a", "/a/b" and "/a/b/c".
// The search starts at 1 to pass over the leading slash. Results of mkdir are not looked at,
// because a folder that already exists also counts as an error; a caller learns of a real failure
// only when it uses the folder.
void makeFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        mkdir(path.substr(0, at).c_str(), 0755);
    }
    mkdir(path.c_str(), 0755);
}

// A file that cannot be opened gives an empty string, the same as an empty first line. Callers
// choose their own fallback.
std::string readFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// The search goes on after the inserted text, so a replacement that contains the searched text,
// such as one backslash turned into two, does not loop for ever. The searched text must not be
// empty, as it would then match at every position.
std::string replaceEvery(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

// For each folder the program's own variable wins, then the XDG one, then a place under HOME. With
// only XDG_CACHE_HOME set to "/var/c/", the cache folder is "/var/c/orvane"; a folder given in
// ORVANE_CACHE_DIR is used without adding a subfolder.
DesktopHost::Config DesktopHost::Config::fromEnvironment() {
    Config config;
    config.storeName = environmentOr("ORVANE_STORE", "Google");
    config.channel = environmentOr("ORVANE_CHANNEL", "Google");
    std::string home = environmentOr("HOME", "/tmp");
    std::string cache = environmentOr("ORVANE_CACHE_DIR", "");
    if (cache.empty()) {
        std::string xdg = environmentOr("XDG_CACHE_HOME", "");
        cache = xdg.empty() ? home + "/.cache/orvane" : trimSlash(xdg) + "/orvane";
    }
    config.cacheFolder = trimSlash(cache);
    std::string pictures = environmentOr("ORVANE_PICTURES_DIR", "");
    if (pictures.empty()) pictures = environmentOr("XDG_PICTURES_DIR", home + "/Pictures");
    config.picturesFolder = trimSlash(pictures);
    config.language = "en";
    // The first variable with a value decides, in the usual order of POSIX locales. LC_ALL set to
    // "C" therefore gives "en" even if LANG names another language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = environmentOr(name, "");
        if (!value.empty()) {
            config.language = languageOf(value);
            break;
        }
    }
    return config;
}

DesktopHost::DesktopHost(Config config) : _config(std::move(config)) {}

// Keeps what stands before the first separator, in lower case: "pt_BR.UTF-8" gives "pt" and
// "C.UTF-8" gives "c", which counts as English. Without a separator the whole text is taken.
std::string DesktopHost::languageOf(const std::string& locale) {
    std::size_t end = locale.find_first_of("_.@-");
    std::string language = locale.substr(0, end);
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (language.empty() || language == "c" || language == "posix") return "en";
    return language;
}

// Several actions can share one category, so a line in host.log does not always tell which action
// was sent. An action without a category is written with its number.
std::string DesktopHost::logCategory(int action) {
    switch (action) {
        case HostAction::OpenURL:
            return "open";
        case HostAction::SendEMail:
            return "mail";
        case HostAction::SharePhoto:
            return "share";
        case HostAction::AlbumAdd:
        case HostAction::AlbumScan:
            return "album";
        case HostAction::RatingOnStartup:
        case HostAction::PromptForRating:
            return "rating";
        case HostAction::AnalyticsEvent:
            return "event";
        case HostAction::ClearNotifications:
        case HostAction::AddNotification:
        case HostAction::RegisterNotification:
            return "notification";
        default:
            return "action " + std::to_string(action);
    }
}

// Wording for the console only; host.log takes its words from logCategory, so a name can be
// changed here without changing that file.
std::string DesktopHost::serviceName(int action) {
    struct Service {
        int action;
        const char* name;
    };
    // Every action a host is sent without asking for a text back, as a person reads it.
    static const Service kServices[] = {
        {HostAction::OpenURL, "open address"},
        {HostAction::SendEMail, "mail"},
        {HostAction::MessageYesNo, "yes/no box"},
        {HostAction::Message, "message box"},
        {HostAction::SharePhoto, "share photo"},
        {HostAction::ShowBanner, "show banner"},
        {HostAction::HideBanner, "hide banner"},
        {HostAction::SplashOver, "splash over"},
        {HostAction::Quit, "quit"},
        {HostAction::AlbumAdd, "add to album"},
        {HostAction::ShowMoreGameButton, "show more-games button"},
        {HostAction::HideMoreGameButton, "hide more-games button"},
        {HostAction::UpdateMoreGameData, "more-games data"},
        {HostAction::RatingOnStartup, "rating check"},
        {HostAction::PromptForRating, "rating prompt"},
        {HostAction::MoreGameFolder, "more-games folder"},
        {HostAction::ShowMoreGameDialog, "more-games dialog"},
        {HostAction::Message3Button, "three-button box"},
        {HostAction::AwardDialog, "award dialog"},
        {HostAction::Camera, "camera"},
        {HostAction::Interstitial, "interstitial"},
        {HostAction::AlbumScan, "album scan"},
        {HostAction::PrepareFullScreenAd, "prepare full-screen ad"},
        {HostAction::ShowFullScreenAd, "full-screen ad"},
        {HostAction::AnalyticsEvent, "analytics"},
        {HostAction::TalkingStartRecord, "start recording"},
        {HostAction::TalkingStopRecord, "stop recording"},
        {HostAction::TalkingStartPlayLast, "play recording"},
        {HostAction::TalkingStopPlaying, "stop playing"},
        {HostAction::ClearNotifications, "clear notifications"},
        {HostAction::AddNotification, "add notification"},
        {HostAction::PlayRewardVideo, "rewarded video"},
        {HostAction::ForParentDialog, "for-parents dialog"},
        {HostAction::MoreGameDialogClickCallback, "more-games click reports"},
        {HostAction::RateClickCallback, "rating click reports"},
        {HostAction::MoreGameEventCallback, "more-games reports"},
        {HostAction::PlayVideo, "play video"},
        {HostAction::ShowOfferwall, "offerwall"},
        {HostAction::OfferwallRewardOnStartup, "offerwall reward check"},
        {HostAction::ChartboostParentControl, "ads parental control"},
        {HostAction::VerificationDialog, "verification dialog"},
        {HostAction::ShowSignInButton, "show sign-in button"},
        {HostAction::HideSignInButton, "hide sign-in button"},
        {HostAction::Vibrate, "vibrate"},
        {HostAction::RegisterNotification, "register notifications"},
    };
    for (const auto& service : kServices)
        if (service.action == action) return service.name;
    return "action " + std::to_string(action);
}

// Puts each action on one line of host.log, whatever its text holds. Backslashes are doubled
// first; done last, that step would also double the ones just added for line breaks.
void DesktopHost::writeLog(int action, const std::string& text) const {
    std::string escaped =
        replaceEvery(replaceEvery(replaceEvery(text, "\\", "\\\\"), "\n", "\\n"), "\r", "\\r");
    std::string line = logCategory(action) + ": " + escaped;
    // The console names the service and quotes what it was given; host.log keeps its
    // categories, which the Java host writes alike.
    std::string said = serviceName(action);
    // Quotes are escaped for the console alone, where the text stands between quotes. Without text
    // the name stands by itself.
    if (!text.empty()) said += " \"" + replaceEvery(escaped, "\"", "\\\"") + "\"";
    // The text goes in as an argument to "%s", so a percent sign in it is not read as a format.
    engine::log(engine::LogPriority::Info, "Host", "%s", said.c_str());
    // Done on each write, so the log comes back if the folder is deleted while the game runs.
    makeFolders(_config.cacheFolder);
    std::ofstream out(logPath(), std::ios::app | std::ios::binary);
    out << line << '\n';
    // A file that did not open also ends up here, as writing to it leaves the stream failed. The
    // action itself goes on.
    if (!out)
        engine::log(engine::LogPriority::Warn, "Host", "cannot write the host log %s", logPath().c_str());
}

// Turns the album name into one folder directly under the pictures folder and creates it. Slashes
// must go before the double dots: "./." becomes ".." and then nothing, while the other order would
// leave ".." standing. A name with nothing left, or just ".", becomes "Orvane".
std::string DesktopHost::albumFolder(const std::string& album) const {
    std::string name = replaceEvery(replaceEvery(album, "/", ""), "..", "");
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
        name.erase(0, 1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    if (name.empty() || name == ".") name = "Orvane";
    std::string folder = _config.picturesFolder + "/" + name;
    makeFolders(folder);
    return folder;
}

// The text is a folder and a suffix with a bar between them. The last bar splits it, so
// "/a|b|.png" means the folder "/a|b" and the suffix ".png". A folder that cannot be opened gives
// the same empty answer as one without matches.
std::string DesktopHost::listFolder(const std::string& text) const {
    std::size_t bar = text.rfind('|');
    std::string folder = bar == std::string::npos ? text : text.substr(0, bar);
    std::string suffix = bar == std::string::npos ? "" : text.substr(bar + 1);
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            struct stat info;
            // Leaves out hidden files, and with them the "." and ".." entries.
            if (name.empty() || name[0] == '.') continue;
            // The check with stat follows links, so a link to a regular file is listed, while
            // subfolders and broken links are not.
            if (stat((folder + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            if (ZXUtils::endWith(name, suffix)) names.push_back(name);
        }
        closedir(dir);
    }
    // The order in which readdir gives names is not fixed. Sorting by bytes makes the answer
    // repeatable, with capitals before small letters.
    std::sort(names.begin(), names.end());
    std::string answer;
    // Each name is followed by a bar, the last one too: "a.png|b.png|".
    for (const auto& name : names)
        answer += name + "|";
    return answer;
}

// The action is logged before any report goes out, so its line stands ahead of whatever the
// reports set off. Actions without a case are only logged, and they return true as well.
bool DesktopHost::actionVoid(int action, const std::string& text) {
    writeLog(action, text);
    switch (action) {
        case HostAction::Quit:
            ZXUtils::onHostReport(0, "", HostAction::Quit);
            break;
        case HostAction::ShowMoreGameDialog:
            // Nothing is shown, but opening and closing are both reported, in that order, so a
            // game that pauses for the dialog can carry on.
            ZXUtils::onHostReport(0, "", HostAction::MoreGameShown);
            ZXUtils::onHostReport(0, "", HostAction::MoreGameClosed);
            break;
        case HostAction::Interstitial:
        case HostAction::ShowFullScreenAd:
            ZXUtils::onHostReport(0, "", HostAction::InterstitialStarted);
            ZXUtils::onHostReport(0, "", HostAction::InterstitialClosed);
            break;
        case HostAction::PlayRewardVideo:
            ZXUtils::onHostReport(0, "", HostAction::RewardVideoStarted);
            // The 1 marks the video as watched. It is sent between start and close, so the reward
            // is known by the time the close arrives.
            ZXUtils::onHostReport(1, "", HostAction::RewardVideoWatched);
            ZXUtils::onHostReport(0, "", HostAction::RewardVideoClosed);
            break;
        default:
            break;
    }
    return true;
}

// Replies carry the action's own number, unlike the separate event numbers used in actionVoid. A
// yes/no box is answered with "N", and a video is reported with 1 as if it had played.
bool DesktopHost::actionVoidCallback(int action, int value, const std::string& text) {
    writeLog(action, text);
    switch (action) {
        case HostAction::MessageYesNo:
            ZXUtils::onHostReport(0, "N", action);
            break;
        case HostAction::Message3Button:
        case HostAction::Camera:
            ZXUtils::onHostReport(0, "", action);
            break;
        case HostAction::PlayVideo:
            ZXUtils::onHostReport(1, "", action);
            break;
        default:
            break;
    }
    return true;
}

// The answers have no common form for yes and no: some actions use "1" and "0", others "Y" and
// "N", so each case must keep its own. An action without a case gives an empty string.
std::string DesktopHost::actionReturnString(int action, const std::string& text) {
    switch (action) {
        case HostAction::AlbumFolder:
            return albumFolder(text);
        case HostAction::ListFolder:
            return listFolder(text);
        case HostAction::BackPressed:
            return "0";
        case HostAction::DeviceType:
        case HostAction::AnalyticsDeviceType:
            return "Desktop";
        case HostAction::AdsVisible:
        case HostAction::AdsReallyVisible:
            return "N";
        case HostAction::TemporaryFolder: {
            // The answer ends in a slash, so a file name can be added directly; the paths from
            // albumFolder do not. The folder is created before its name is handed out.
            std::string folder = _config.cacheFolder + "/tmp/";
            makeFolders(_config.cacheFolder + "/tmp");
            return folder;
        }
        case HostAction::RewardVideoReady:
        case HostAction::InterstitialReady:
            return "1";
        case HostAction::NetworkAvailable:
        case HostAction::WifiAvailable:
            return "Y";
        case HostAction::StoreName:
            return _config.storeName;
        case HostAction::MoreGameEnabled:
        case HostAction::OfferwallReady:
            return "0";
        case HostAction::SystemUptime: {
            std::string line = readFirstLine("/proc/uptime");
            // Keeps the whole seconds of the first number: "350.75 1200.10" gives "350". If the
            // file cannot be read the line is empty, and the answer is "0".
            std::string seconds = line.substr(0, line.find_first_of(" ."));
            return seconds.empty() ? "0" : seconds;
        }
        case HostAction::AdsSize:
            return "{0,0}";
        case HostAction::DeviceIdentifier:
            return readFirstLine("/etc/machine-id");
        case HostAction::DeviceOSFullname: {
            struct utsname name;
            if (uname(&name) != 0) return "Linux";
            return std::string(name.sysname) + " " + name.release;
        }
        case HostAction::LocalizedString:
            return text;
        case HostAction::Channel:
            return _config.channel;
        default:
            return "";
    }
}

}  // namespace toolkit
