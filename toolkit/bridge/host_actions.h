#pragma once
// The host's action codes: every platform service is one of these with a text.
// Kinds: V no result (callaction_void), C reply to the waiting callback
// (callaction_void_callback), T text result (callaction_retstr), R a report the host
// sends on its own (ZXUtils::onHostReport).

namespace HostAction {
enum : int {
    OpenURL = 1,                       // V address
    SendEMail = 2,                     // V to|subject|body|attachment
    MessageYesNo = 3,                  // C text or title|text, value = tag
    AlbumFolder = 5,                   // T album name -> its folder
    Message = 7,                       // C text or title|text, value -1
    SharePhoto = 8,                    // V id|path|text
    ShowBanner = 12,                   // V "%c,%d,%d,%d,%d,%s,%d,%d"
    HideBanner = 13,                   // V
    SplashOver = 14,                   // V
    Quit = 16,                         // V back or menu key; R the host asks to quit
    AlbumAdd = 17,                     // V saved file path
    FeedbackData = 18,                 // T text for the feedback mail
    ShowMoreGameButton = 19,           // V x,y,w,h,c,image,image2
    HideMoreGameButton = 20,           // V
    UpdateMoreGameData = 21,           // V data,flag,id
    RatingOnStartup = 22,              // V a,b,address,flag
    PromptForRating = 23,              // V a,b,address,flag
    MoreGameFolder = 24,               // V folder
    ShowMoreGameDialog = 25,           // V a,b
    Message3Button = 27,               // C text or title|text|b1[|b2][|b3], value = tag
    ListFolder = 28,                   // T folder|suffix -> name|name|...
    AwardDialog = 29,                  // V a|b
    Camera = 30,                       // C data|f1|f2|f3|f4|f5|extra, value = tag
    Interstitial = 31,                 // V location
    BackPressed = 32,                  // T -> "1..." when the host used the key
    DeviceType = 33,                   // T
    AlbumScan = 34,                    // V
    AdsVisible = 36,                   // T "Y"
    TemporaryFolder = 40,              // T
    PrepareFullScreenAd = 41,          // V id
    ShowFullScreenAd = 42,             // V
    AnalyticsEvent = 43,               // V name,arg,...
    TalkingStartRecord = 45,           // C "%f,%f,%f,%c,%f", value = tag
    TalkingStopRecord = 46,            // V
    TalkingStartPlayLast = 47,         // C "%f", value = tag
    TalkingStopPlaying = 48,           // V flag
    ClearNotifications = 49,           // V
    AddNotification = 50,              // V text|delay|repeat|sound
    PlayRewardVideo = 51,              // V; R 54, then 53 when watched, then 55
    RewardVideoReady = 52,             // T "1"
    RewardVideoWatched = 53,           // R
    RewardVideoStarted = 54,           // R
    RewardVideoClosed = 55,            // R
    GenericEvent = 56,                 // R name,value
    AdsReallyVisible = 57,             // T "Y"
    ForParentDialog = 63,              // V a|b
    NetworkAvailable = 64,             // T "Y"
    MoreGameShown = 68,                // R
    MoreGameClosed = 69,               // R
    MoreGameSelected = 70,             // R
    SoundBack = 76,                    // R
    StoreName = 78,                    // T
    MoreGameEnabled = 79,              // T not "0"
    SystemUptime = 80,                 // T decimal
    MoreGameDialogClickCallback = 83,  // V flag
    RateClickCallback = 86,            // V flag
    MoreGameEventCallback = 89,        // V
    PlayVideo = 90,                    // C file|image|x,y,w,h|x,y,w,h, value 0
    OfferwallReport = 91,              // R
    ShowOfferwall = 92,                // V
    OfferwallReady = 93,               // T "1"
    SoundTaken = 94,                   // R
    SoundBack2 = 95,                   // R
    OfferwallRewardOnStartup = 96,     // V
    ChartboostParentControl = 97,      // V
    AdsSize = 102,                     // T position char -> {w,h} pixels
    WifiAvailable = 104,               // T "Y"
    DeviceIdentifier = 105,            // T
    DeviceOSFullname = 106,            // T
    AnalyticsDeviceType = 107,         // T
    VerificationDialog = 108,          // V number
    DeviceIdentifier2 = 112,           // T
    LocalizedString = 114,             // T key
    ShowSignInButton = 115,            // V
    HideSignInButton = 116,            // V
    Vibrate = 117,                     // V
    InterstitialReady = 118,           // T "1"
    InterstitialStarted = 119,         // R
    InterstitialClosed = 120,          // R
    InterstitialFailed = 121,          // R
    AdClicked = 122,                   // R
    RegisterNotification = 123,        // V
    Channel = 126,                     // T
};

// The result number of a report that asks the library to free unused textures.
constexpr int kTrimTexturesResult = 15;
}  // namespace HostAction
