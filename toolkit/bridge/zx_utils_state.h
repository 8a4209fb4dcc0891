#pragma once
// Class statics of ZXUtils that more than one of its source files use, and the resets of
// each concern's own statics. ZXUtils::resetState runs the resets; nothing else does.

#include <memory>
#include <string>

#include "toolkit/bridge/zx_utils.h"

namespace zx_utils_detail {

// The bridge's side of the conversation with the host.
struct HostState {
    // Null: the default host (JNI) is used.
    std::shared_ptr<toolkit::HostBridge> host;
    // The one waiting callback: set by each callback request, emptied only by
    // clearActionCallback, never by a delivery.
    ZXHostCallback reply;
    int lastCallbackAction = 0;
    // The last report that went to the reply slot, delivered by ZXUtilsTimer::onTimer.
    int lastResult = 0;
    int lastAction = 0;
    std::string lastText;
    bool reportPending = false;
};
HostState& hostState();

// A folder the host named that the library may write into: absolute, no ".." step, no
// control characters, not absurdly long.
bool isSafeHostFolder(const std::string& path);

// A name that may become part of a file name on any of the host's storage, shared storage
// included: no NUL (which would cut the path short), control character or
// any of \ : * ? " < > |. A "/" is the caller's to refuse or remove.
bool isFileNameText(const std::string& name);
// The name with control bytes shown as \xNN, cut to 200 bytes, for a log line.
std::string printableName(const std::string& name);

void resetTiming();
void resetHost();
void resetStartup();
void resetServices();
void resetSound();
void resetCapture();

}  // namespace zx_utils_detail
