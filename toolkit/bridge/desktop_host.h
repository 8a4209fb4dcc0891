#pragma once
// The desktop host in C++, for runs without a JVM. It answers exactly as the Java bridge
// class of host/java (zx.utils.ZXUtils) does; keep the two in step:
// - there are no ad networks, stores or dialogs: interstitials and rewarded videos "play"
//   at once and report as finished (119 and 120; 54, 53 and 55), the more-games dialog
//   reports shown and closed, videos report finished, yes/no boxes answer "N", the photo
//   pickers pick nothing, the back key quits (report 16);
// - every void and callback call writes one line "<category>: <text>" to host.log in the
//   cache folder (mail, share, rating, analytics, notifications, album additions...), and
//   one console line (tag "Host") naming the service with its text quoted;
// - the temporary folder is <cache>/tmp/, the album folder <pictures>/<album name>.
//
// Settings, from the environment with these defaults (Config::fromEnvironment):
// ORVANE_STORE "Google", ORVANE_CHANNEL "Google", ORVANE_CACHE_DIR ($XDG_CACHE_HOME/orvane,
// else ~/.cache/orvane), ORVANE_PICTURES_DIR ($XDG_PICTURES_DIR, else ~/Pictures); the
// language from LC_ALL, LC_MESSAGES or LANG ("en" for C, POSIX or none).

#include <string>

#include "toolkit/bridge/host_bridge.h"

namespace toolkit {

class DesktopHost : public HostBridge {
  public:
    struct Config {
        std::string storeName = "Google";
        std::string channel = "Google";
        // Without a trailing "/".
        std::string cacheFolder;
        std::string picturesFolder;
        std::string language = "en";

        static Config fromEnvironment();
    };

    explicit DesktopHost(Config config = Config::fromEnvironment());

    bool actionVoid(int action, const std::string& text) override;
    bool actionVoidCallback(int action, int value, const std::string& text) override;
    std::string actionReturnString(int action, const std::string& text) override;
    std::string deviceLanguage() override { return _config.language; }

    const Config& config() const { return _config; }
    // The log the host writes its calls to.
    std::string logPath() const { return _config.cacheFolder + "/host.log"; }
    // "fr_FR.UTF-8" gives "fr"; "C", "POSIX" and "" give "en".
    static std::string languageOf(const std::string& locale);
    // The log's name for an action: "mail", "share", ..., else "action <code>".
    static std::string logCategory(int action);
    // The console's name for a void or callback action: "splash over", "analytics", ...,
    // else "action <code>". Each call logs it with its text quoted: analytics "gameIn,P001".
    static std::string serviceName(int action);

  private:
    void writeLog(int action, const std::string& text) const;
    std::string albumFolder(const std::string& album) const;
    std::string listFolder(const std::string& text) const;

    Config _config;
};

}  // namespace toolkit
