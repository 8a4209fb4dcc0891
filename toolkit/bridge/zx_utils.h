#pragma once
// ZXUtils: the class-static utilities of the whole game and its bridge to the host.
//
// One class of statics, spread over source files by concern: strings and ids
// (zx_utils_strings.cpp), files and folders (zx_utils_files.cpp), time, rate limits and
// random numbers (zx_utils_timing.cpp), coordinates and node geometry
// (zx_utils_geometry.cpp), particles and curve files (zx_utils_curves.cpp), capture and the kept
// screenshot (zx_utils_capture.cpp), sound (zx_utils_sound.cpp), the three calls into the
// host (zx_utils_host.cpp), the host's reports and the start-up flags
// (zx_utils_reports.cpp), and the host services (zx_utils_services.cpp, action codes in
// host_actions.h). Everything runs on the GL thread. The class statics are cleared for
// tests by one reset (resetState), registered with engine::addStateReset.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_vector.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"

namespace engine {
class FiniteTimeAction;
class Image;
class Node;
class ParticleSystem;
class RenderTexture;
class Scene;
class Texture2D;
}  // namespace engine
namespace toolkit {
class HostBridge;
}

// Receives the host's reply to a callback request: the report's result number and text.
using ZXHostCallback = std::function<void(int result, const std::string& text)>;

// One entry of a curve file: a point and its two control points.
struct ZXBezierPoint {
    engine::Vec2 point;
    engine::Vec2 control1;
    engine::Vec2 control2;
};

// How design x and y convert to screen pixels (see ZXUtils::design2RuntimeX).
enum ZXAlignment { ZXAlignmentNone = 0, ZXAlignmentEdge = 1, ZXAlignmentDouble = 2 };

// Where an interstitial is asked for (the host may show different ads per location).
enum ZXChartboostLocation {
    ZXChartboostLocationGame = 0,
    ZXChartboostLocationStartup = 1,
    ZXChartboostLocationResume = 2,
    ZXChartboostLocationGame2 = 3,
};

class ZXUtils {
  public:
    ZXUtils() = delete;

    // ---- Rate limit, time and random numbers ----

    // True when `name` has no entry yet or strictly more than `milliseconds` passed since
    // its last accepted call (the entry then takes the current engine time). A refused
    // call leaves the window where it was.
    static bool canClick(const std::string& name, int64_t milliseconds);
    // The engine clock in milliseconds since the epoch.
    static int64_t millisecond();
    // Seeds the C library's 48-bit generator with the current time in seconds.
    static void randomize();
    // 0 for n <= 0, else lrand48() modulo n: from 0 to n - 1.
    static long randomInt(long n);
    // The director replaces the running scene with `scene` (a transition scene included) at
    // the next frame, through a fade to black of `duration` seconds when it is not 0. A null
    // scene changes nothing and writes a log line.
    static void showScene(engine::Scene* scene, float duration = 0);

    // ---- Texts, ids and file names ----

    // text + n in decimal with at least `digits` digits, zero-padded ("P", 5, 3 gives "P005").
    static std::string stringAddInt(const char* text, int n, int digits);
    // Appends in place.
    static void stringAddInt(std::string& text, int n, int digits);
    // prefix + n zero-padded + suffix; a null suffix is ".png".
    static std::string createFileName(const std::string& prefix, int n, int digits,
                                      const char* suffix = nullptr);
    // prefix + a + "-" + b + ".png", both zero-padded.
    static std::string createFileNameSuffix(const std::string& prefix, int a, int b, int digits);
    // `count` names prefix + (first + i) zero-padded + ".png".
    static std::vector<std::string> createFileList(const std::string& prefix, int count, int first,
                                                   int digits);
    // Empties a list made by createFileList.
    static void deleteFileList(std::vector<std::string>& list);

    static bool equals(const std::string& a, const std::string& b) { return a == b; }
    // An empty prefix always matches.
    static bool startWith(const std::string& text, const std::string& prefix);
    // The last occurrence of the suffix ends at the end of the text.
    static bool endWith(const std::string& text, const std::string& suffix);
    // Replaces the first occurrence in place; false when there was none (or `from` is empty).
    static bool replace(std::string& text, const std::string& from, const std::string& to);
    // A changed copy.
    static std::string replace(const char* text, const std::string& from, const std::string& to);
    // Replaces the first occurrence until none is left. A replacement that contains the
    // searched text would never end that way; it then replaces left to right, once each.
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);
    static std::string replaceAll(const char* text, const std::string& from, const std::string& to);
    // Appends the pieces between separator characters (any character of `separators`):
    // a run of separators counts as one, a trailing run adds nothing, a leading one gives
    // an empty first piece.
    static void split(const std::string& text, const std::string& separators, std::vector<std::string>& list);
    // Appends the comma-separated integers, each as atoi reads it; a trailing comma is ignored.
    static void parseIntString(const std::string& text, std::vector<int>& list);
    // "{x,y}": the first and last characters are skipped, the rest split at the first comma.
    // Without a comma x and y stay unchanged.
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const std::string& text, float& x, float& y);
    // "r|g|b" gives that colour (each atoi, low 8 bits); any other text gives black.
    static engine::Color3B parseColorString(const std::string& text);
    // Local time of the engine clock, "%Y%m%d%H%M%S" and "%Y%m%d".
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();

    // ---- Paths, files and folders ----

    // Up to and including the last "/"; "" without one.
    static std::string getFilePath(const std::string& path);
    // After the last "/"; the whole text without one.
    static std::string getFileName(const std::string& path);
    // The number the file name starts with ("photos/012.png" gives 12); -1 when the path
    // has no "/" or no ".".
    static int getFileNameNo(const std::string& path);
    // Removes the suffix's last occurrence up to the extension, when it lies in the file
    // name ("a/b_big.png" with "_big" gives "a/b.png").
    static std::string removeFileSuffix(const std::string& path, const std::string& suffix);
    // Removes the suffix, then puts suffix + extra before the extension.
    static std::string addFileSuffix(const std::string& path, const std::string& suffix,
                                     const std::string& extra = "");
    static std::string addFileSuffix(const std::string& path, const std::string& suffix, int extra);
    // The engine's file utilities find it (search path and content included).
    static bool fileExists(const std::string& path);
    // The system's result: 0 when removed.
    static int deleteFile(const std::string& path);
    // Byte-for-byte, making the target's missing folders; false when the source cannot be
    // read or the target written.
    static bool copyFile(const std::string& source, const std::string& target);
    // The engine's writable folder, with `subfolder` (each level created) appended; ends with "/".
    // A subfolder that leaves the folder or holds a NUL or control byte gives the folder itself
    // and a log line.
    static std::string getWritableFolderPath(const std::string& subfolder = "");
    static std::string getCachesFolderPath(const std::string& subfolder = "");
    // Appends folder + "/" + name for each file of the folder whose name ends with `suffix`.
    // Folders under "/data/data/" are read here; any other is listed by the host. Order 1
    // sorts the whole list, 2 reverses it, anything else keeps it.
    static void getFolderFiles(const std::string& folder, std::vector<std::string>& list,
                               const std::string& suffix, int order = 0);

    // ---- Geometry ----

    static float radianToDegree(float radian) { return radian * 57.29578f; }
    static float degreeToRadian(float degree) { return degree * 0.017453292f; }
    // atan(dy / dx) of a - b; pi/2 when only dx is 0; 0 when both are.
    static float twoPointRadian(const engine::Vec2& a, const engine::Vec2& b);
    // The direction of a seen from b, in [0, 2 pi); equal points give pi.
    static float twoPointRadianNormal(const engine::Vec2& a, const engine::Vec2& b);
    static float twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b);
    // The unsigned difference of two angles in degrees within one turn, 0 to 180.
    static float subDegree(float a, float b);
    // Scales the rectangle about its centre.
    static engine::Rect zoomRect(const engine::Rect& rect, float scale);
    // Points of the cubic Bezier curve p0, c1, c2, p3 spaced about `spacing` apart, evenly in
    // the curve parameter, the length estimated from `samples` chords; p3 itself is not added.
    // A point that is not finite adds nothing; at most 65536 points are added (a log line says so).
    static void getPointVector(std::vector<engine::Vec2>& list, const engine::Vec2& p0,
                               const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p3,
                               float spacing, int samples);
    // Design x to a screen pixel: x times the view's scale plus the view port's x; the double
    // alignment adds the view port's x once more, the edge alignment takes it off again.
    // Truncated. Without a GL view the design unit is the pixel.
    static int design2RuntimeX(float x, int alignment = ZXAlignmentNone);
    static int design2RuntimeY(float y, int alignment = ZXAlignmentNone);
    // Sizes: times the view's scale, truncated; and back.
    static int design2RuntimeW(float width);
    static int design2RuntimeH(float height);
    static float runtime2DesignW(int pixels);
    static float runtime2DesignH(int pixels);

    // The node's bounding box (in its parent's space) carried into world space.
    static engine::Rect calculateAABBInWorld(const engine::Node* node);
    static engine::Rect combineAABBInWorld(const engine::Rect& rect, const engine::Node* node);
    // The union of the nodes' world boxes; zero for none.
    static engine::Rect combineAABBInWorld(const std::vector<const engine::Node*>& nodes);
    // Moves the anchor without moving the node on screen (unrotated, unskewed nodes).
    static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
    // The same for any node: the point at the new anchor is carried through world space into
    // the parent's space and becomes the position. A node that ignores its anchor for
    // positioning only gets the anchor.
    static void setNodeAnchorPoint2(engine::Node* node, const engine::Vec2& anchor);
    // The products of scale X and of scale Y from the node up its parent chain.
    static engine::Vec2 getNodeToWorldScale(const engine::Node* node);
    // The sum of the X rotations up the chain; with XY the sums of the X and of the Y rotations.
    static float getNodeToWorldRotation(const engine::Node* node);
    static engine::Vec2 getNodeToWorldRotationXY(const engine::Node* node);
    // The node and every ancestor are visible.
    static bool isVisibleInParent(const engine::Node* node);
    // A direct child with the tag, else the first match in each child's subtree in child
    // order; null when none.
    static engine::Node* findChildByTag(const engine::Node* node, int tag);
    static engine::Node* findChildByNameStartWith(const engine::Node* node, const std::string& prefix);

    // Copies of point lists, kept for the game's names; the lists own their points.
    static std::vector<engine::Vec2> cloneCcpArray(const std::vector<engine::Vec2>& list) { return list; }
    static void clearCcpArray(std::vector<engine::Vec2>& list) { list.clear(); }
    static void releaseCcpArray(std::vector<engine::Vec2>& list) { list.clear(); }

    // ---- Screen capture and the kept last screenshot ----
    // The last screenshot is a kept image (its texture cached under "_K_ZX_SC") or the
    // path of a picture file, or neither.

    // Captures `node` over `rect` (design units; an empty rect is the visible area) into a
    // new image that becomes the last screenshot, and returns its texture. With
    // `frameSize` the capture is made in frame-buffer pixels (the rect and the node's
    // scale times the view's scale). Null when nothing could be drawn.
    static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect, bool frameSize);
    static engine::Texture2D* captureScreen(engine::Node* node, bool frameSize);
    // The render texture's picture, upright, becomes the last screenshot.
    static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* renderTexture);
    // The picture file becomes the last screenshot; null (and nothing kept) when it cannot be loaded.
    static engine::Texture2D* captureScreenFromFile(const std::string& path);
    static engine::Texture2D* getLastScreenShotTexture();
    // The kept image; null when the last screenshot is a file or there is none.
    static engine::Image* getLastScreenShotImage();
    static void releaseLastScreenShot();
    // Writes the last screenshot to `path`: JPEG (RGB) with `jpg`, else PNG. With `unblend`
    // a copy of the kept image is un-premultiplied first. A kept file is copied, or
    // re-encoded when a PNG must become a JPEG. False when nothing is kept or the write fails.
    static bool saveLastScreenShot(const std::string& path, bool jpg, bool unblend);
    // To the temporary folder as "screenshot.jpg" or "screenshot.png"; the path, "" on failure.
    static std::string saveLastScreenShot(bool jpg, bool unblend);
    // Saves it into the host's album folder as the album name (without "/") plus the local
    // time, then tells the host (actions 17 and 34). An album name holding a NUL or another
    // character a file name may not hold is refused with a log line before the host is asked;
    // an empty or unsafe folder answer, or a failed save, stops before telling the host. The
    // saved path, "" on failure.
    static std::string saveLastScreenShotToSystemAlbum(const std::string& album, bool jpg, bool unblend);

    // Read by nodes that draw differently while a capture draws (ZXLayer's scissor boxes).
    static bool s_isCaptureScreen;
    static bool s_isCaptureScreenFrameSize;
    static engine::Vec2 s_isCaptureScreenOffset;

    // ---- Particles ----
    // Plays the particle file on `parent` at z order `z`, named by the file: at `position`,
    // or with `atCentre` at the middle of the parent's content rectangle (a touch-aware
    // parent's own rectangle, else half its content size). Null, with a log line, when the
    // file is not a particle system or there is no parent.
    static engine::ParticleSystem* playParticle(const std::string& plistFile, engine::Node* parent, int z,
                                                bool autoRemove, bool atCentre,
                                                const engine::Vec2& position = engine::Vec2(),
                                                float scale = 1, float rotation = 0);

    // ---- Curve files ----
    // A property list with "points" (texts "{x,y}|{c1x,c1y}|{c2x,c2y}") and "curves" (texts of
    // comma-separated indices into the points). An index without a point is skipped with a
    // log line; a missing file gives no curves.

    // For each curve, its indexed entries.
    static std::vector<std::vector<ZXBezierPoint>> preReadBezierPlist(const std::string& file);
    // For each curve, points along it: getPointVector over each pair of consecutive entries
    // (from the first's point with its second control point and the next's first control
    // point to the next's point), then the last entry's point.
    static std::vector<std::vector<engine::Vec2>> readBezierPonitsFromPlist(const std::string& file,
                                                                            float spacing, int samples);
    // For each curve, actions that follow it: a place at the first indexed point, then one
    // Bezier move of `segmentDuration` per further index (controls: the second of the entry
    // before it in the points array, the entry's own first). With `closed` the last move
    // goes to point 0 instead.
    static std::vector<engine::RefVector<engine::FiniteTimeAction>> readBezierActionPlist(
        const std::string& file, float segmentDuration, bool closed);

    // ---- Host bridge ----

    // Installs the host every call goes to; null restores the default, the JNI host, which
    // reaches the Java class when the process has a JVM and does nothing otherwise.
    static void setHost(std::shared_ptr<toolkit::HostBridge> host);
    static std::shared_ptr<toolkit::HostBridge> getHost();

    // The host's device language as a two-letter code ("en", "fr"); "" when it does not
    // say. Start-up hands it to the engine (engine::Application::setDeviceLanguage).
    static std::string getHostDeviceLanguage();

    // cpp_actionvoid (action, text).
    static void callaction_void(int action, const std::string& text);
    // Moves the callback into the reply slot (dropping the previous one, even when the host
    // cannot be reached), remembers the action, then calls cpp_actionvoid_callback.
    static void callaction_void_callback(int action, int value, const std::string& text,
                                         ZXHostCallback callback);
    // cpp_action_retstring; "" when the host cannot be reached or answers with nothing.
    static std::string callaction_retstr(int action, const std::string& text);
    static void clearActionCallback();
    static int getLastActionCallbackType();

    // A report of the host (the native entry's work): result 15 trims the texture cache;
    // action 56 raises the event named before the first comma of the text at once; any
    // other report goes through handleActionCallback and, when that does not handle it, to
    // the waiting callback on the next frame.
    static void onHostReport(int result, const std::string& text, int action);
    // The reports the library handles itself (ads, videos, more games, sound); true when handled.
    static bool handleActionCallback(int result, const std::string& text, int action);

    // Once per process: the shared timer and the first-run flags.
    static void start();
    static bool isStarted();
    // True during the first and second launch after install.
    static bool isFirstRunAfterInstall();
    // True only during the first launch after install.
    static bool isInstallRun();

    // Runs `function` once after `delay` seconds on the shared ZXUtilsTimer.
    static void delayExecute(float delay, std::function<void(float)> function);

    // The test support's reset of every class static here (also run after every test).
    static void resetState();

    // ---- Sound: one music track and a registry of effects over the engine's audio ----

    // The same file still playing or paused keeps its id and position; another file stops
    // the old track. Music plays looped, as absolute (the audio-wide volume does not
    // touch it), at volume 0 while muted.
    static int playBackgroundMusic(const std::string& file, float volume = 1.0f);
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    // -1 when no music plays.
    static int getBackgroundMusicId();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    // The settings-store int "isBGMusicMute" (1 muted), read once and kept in step.
    static bool getIsBGMusicMute();
    // Muting keeps the music playing at volume 0; unmuting gives it its volume back.
    static void setIsBGMusicMute(bool mute);

    // Registers the file under `key` and preloads it, when the file utilities find it.
    static void addEffect(const std::string& key, const std::string& file);
    // With the key taken from the file name ("sound/button.mp3" gives "button").
    static void addEffect(const std::string& file);
    // Only when the file's key is not registered yet.
    static void addEffectOnce(const std::string& file);
    static std::string getEffectKeyByFileName(const std::string& file);
    // The first index with that key, or -1.
    static int getEffectIndexByKey(const std::string& key);
    static std::string getEffectFileNameByKey(const std::string& key);
    // Plays the key's file (not absolute) and returns its id, -1 for an unknown key.
    // While effects are muted the audio-wide volume is 0 first, so the sound is silent.
    static int playEffect(const std::string& key, bool loop = false, float volume = 1.0f);
    // Without the mute step.
    static int playEffectForce(const std::string& key, bool loop = false, float volume = 1.0f);
    static int playEffectByIndex(int index, bool loop = false, float volume = 1.0f);
    static int playEffectForceByIndex(int index, bool loop = false, float volume = 1.0f);
    static void stopEffect(int id);
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    // Every sound but the music.
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();
    // Stops every sound but these ids and the music.
    static void stopAllEffectExcept(const std::vector<int>& ids);
    // Initialising or playing.
    static bool isEffectPlaying(int id);
    static bool isEffectPaused(int id);
    // Any state an id the engine knows can have.
    static bool isEffectPlayingOrPaused(int id);
    // The played sound's length in seconds; -1 for an id that no longer sounds.
    static float getEffectDuration(int id);
    // Runs once, on the frame after the sound reaches its end; never when it is stopped
    // first, nor for a looped sound. Replaces an earlier callback of the id; nothing for an
    // id that no longer sounds.
    static void setEffectFinishCallback(int id, std::function<void(int id)> callback);
    // The settings-store int "isEffectMute"; a change sets the audio-wide volume (0 or 1)
    // on every sound but the music.
    static bool getIsEffectMute();
    static void setIsEffectMute(bool mute);
    static void releaseEffect(const std::string& file);
    // Uncaches the key's file; the registry keeps the entry.
    static void releaseEffectByKey(const std::string& key);
    // Uncaches every registered file not in the list and removes it from the registry.
    static void clearAllEffectExcept(const std::vector<std::string>& files);
    static void clearEffect();
    static void clearAllEffect();
    static void setVolume0ToMute(bool mute);

    // Every sound, the music included, silent; for the host's full-screen ads.
    static void pauseGameSound();
    // The music and the effects back at their volumes, unless muted.
    static void resumeGameSound();
    // The engine's pause and resume of every sound (the host goes to the background and returns).
    static void pauseSound3x();
    static void resumeSound();

    // Fades the sound's volume to `target` over `duration` seconds, starting after `delay`
    // seconds, on the shared timer; at the end optionally stops the sound and runs `done`.
    // Returns the fade's key for breakEffectVolumeFade.
    static std::string setEffectVolumeFadeTo(int id, float duration, float target, float delay = 0,
                                             bool stopAtEnd = false, std::function<void()> done = nullptr);
    static std::string stopEffectFadeOut(int id, float duration, float delay = 0,
                                         std::function<void()> done = nullptr);
    // Ends the fade where it is.
    static void breakEffectVolumeFade(const std::string& key);

    // ---- Host services: see zx_utils_services.cpp for the action codes ----

    static void openURL(const std::string& address);
    // A null address opens the maker's album page.
    static void openAlbumPage(const char* address = nullptr);
    static void sendEMail(const char* to, const char* subject, const char* body, const char* attachment);
    static void showMessageYesNo(const std::string& text, int tag, ZXHostCallback callback);
    static void showMessageYesNo(const std::string& title, const std::string& text, int tag,
                                 ZXHostCallback callback);
    static void showMessage(const std::string& text);
    static void showMessage(const std::string& title, const std::string& text);
    static void showMessage3Button(const std::string& text, int tag, ZXHostCallback callback);
    // Null title sends an empty one; button2 and button3 are sent only when given.
    static void showMessage3Button(const char* title, const std::string& text, const std::string& button1,
                                   const char* button2, const char* button3, int tag,
                                   ZXHostCallback callback);
    static void sharePhoto(const std::string& path, const std::string& text,
                           const std::string& applicationId);
    static void facebookUploadPhoto(const std::string& path, const std::string& text,
                                    const std::string& applicationId);
    static void richSharePhoto(const std::string& path, const std::string& text);

    // The banner: x and y (0 or more) convert to pixels with the alignment, w and h (above 0)
    // as sizes; negative values are codes for the host and pass unchanged.
    static void showAds(const std::string& adId, char position, float x, float y, float w, float h,
                        int alignment = ZXAlignmentNone, const engine::Vec2& offset = engine::Vec2());
    static void hideAds();
    static void showMoreGameButton(float x, float y, float w, float h, const std::string& image,
                                   const std::string& image2, int alignment, char position);
    static void hideMoreGameButton();
    static void updateMoreGameData(const std::string& data, bool flag, const char* applicationId);
    static void checkRatingOnStartup(const char* a, const std::string& b, const std::string& address,
                                     bool flag);
    static void firstTimeRating(const char* a, const std::string& b, const std::string& address);
    static void promptForRating(const char* a, const std::string& b, const std::string& address, bool flag);
    static void setMoreGameFolder(const std::string& folder);
    static void showMoreGameDialog(const std::string& a, const std::string& b);
    static void showAwardDialog(const std::string& a, const std::string& b);
    // `flag` is not sent: the pickers pass theirs inside `extra`.
    static void showARCamera(int tag, const std::string& data, bool f1, bool f2, bool f3, bool f4, bool f5,
                             ZXHostCallback callback, bool flag, const std::string& extra);
    static void selectPhotoFromDeviceAlbum(int tag, ZXHostCallback callback, bool flag);
    static void selectPhotoFromDeviceCamera(int tag, ZXHostCallback callback, bool flag);

    // Interstitials. Nothing is sent while ads are disabled.
    static void showChartboost(int location);
    // The counted interstitial: shown when the call counter reaches `count` or a force flag is set.
    static void showChartboost(int count, bool force, bool force2, int location);
    static void showChartboostOnAppResume(bool force, bool force2, int count);
    static void showChartboostOnAppStartup(bool skip, bool force, bool force2, int count);
    static void showChartboostOnPlayButton(bool unused, bool force, bool force2, int count);
    static void prepareAdsFullScreen(const std::string& id);
    static void showAdsFullScreen();
    static bool isInterstitialReady();
    static bool isAdsVisible();
    static bool isAdsReallyVisible();
    // The banner's size in design units; zero when the host gives none.
    static engine::Size getAdsSize(char position);
    static void setAdsDisabled(bool disabled);
    static bool isAdsDisabled();
    static int getAdsLastPosY();
    static void setChartboostParentControlEnabled();

    // Rewarded videos.
    // Refused (false) within 2000 ms of the previous accepted request.
    static bool playGetFreeRewardVideo(const std::string& key);
    static bool isGetFreeRewardVideoReady(const std::string& key);
    static std::string getLastRewardVideoLockKey();
    static void setGetFreeRewardIntervalTime(float seconds);
    static bool isGetFreeUnlocked(const std::string& key);
    static void setGetFreeUnlocked(const std::string& key, bool unlocked);

    // Analytics: the name followed by "," and each argument.
    static void umengEvent(const std::string& name, const std::vector<std::string>& arguments);
    static void umengEvent0(const std::string& name);
    static void umengEvent1(const std::string& name, const std::string& argument);

    // Voice recording and playback.
    static void talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                                   ZXHostCallback callback);
    static void talkingStopRecord();
    static void talkingStartPlayLast(float x, int tag, ZXHostCallback callback);
    static void talkingStopPlaying(bool flag);

    // Local notifications.
    static void clearAllLocalNotifications();
    static void addLocalNotification(const std::string& text, float delaySeconds, int repeat,
                                     const char* sound);

    // More games, offerwall, rating and dialogs.
    static bool isMoreGameEnabled();
    static void setMoreGameDialogClickCallbackEnabled(bool enabled);
    static void setRateClickCallbackEnabled(bool enabled);
    static void setMoreGameEventCallbackEnabled();
    static void showOfferwall();
    static bool isOfferwallReady();
    static void checkOfferwallRewardOnStartup();
    static void showForParentDialog(const std::string& a, const std::string& b);
    static void showVerificationDialog(int number);
    static void playVibrateEffect();
    // The host's video player; both rectangles are in design units and sent as pixels.
    static void playVideo(const std::string& file, ZXHostCallback callback, const char* skipImage,
                          const engine::Rect& videoRect, const engine::Rect& skipRect);

    // Device and host answers.
    static bool backPressed();
    static std::string getDeviceType();
    // The host's temporary folder, ending with "/". A missing or unsafe answer gives the
    // folder "tmp/" of the engine's writable folder instead.
    static std::string getTemporaryFolderPath();
    static bool isNetworkAvailable();
    static bool isWifiNetworkAvailable();
    static std::string getPlatformStoreName();
    static std::string getOrvaneChannel();
    static int getSystemUptime();
    static std::string getDeviceOSFullname();
    static std::string getAnalyticsStyleDeviceType();
    static std::string getLocalizedString(const std::string& key);
    static std::string getFullPackageName(const std::string& packageId);
    static int getDeviceOSVersion() { return 0; }
    static std::string getDeviceOrientation() { return "0"; }
    static std::string getStatusBarOrientation() { return "0"; }
    static std::string getSystemLanguage() { return "EN"; }
    static bool isIosRetina() { return true; }
    static int getIOSDisplayScaleTimes() { return 1; }
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosLowPerformanceDeviceIPad2();
    static bool isIosLowPerformanceDeviceIPad2Mini1();
    // A hook for the return to the foreground; does nothing.
    static void onAppResume(bool longAbsence) {}
};
