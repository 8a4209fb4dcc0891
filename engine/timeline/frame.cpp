#include "engine/timeline/frame.h"

#include "engine/actions/tween.h"
#include "engine/timeline/timeline.h"

namespace engine {

Node* Frame::getNode() const {
    return _timeline ? _timeline->getNode() : nullptr;
}

TimelineAction* Frame::getTimelineAction() const {
    return _timeline ? _timeline->getTimelineAction() : nullptr;
}

float Frame::tweenPercent(float percent) const {
    if (_tweenType == static_cast<int>(TweenType::Custom)) {
        // The editor's curve: one cubic segment given by four points, read at curve
        // parameter t; its x coordinates do not take part.
        if (_easingParams.size() < 8) return percent;
        double t = percent, u = 1 - t;
        double y0 = _easingParams[1], y1 = _easingParams[3], y2 = _easingParams[5], y3 = _easingParams[7];
        return static_cast<float>(u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
    }
    return tweenTo(percent, _tweenType);
}

void Frame::copyFrameProperties(const Frame& from) {
    _frameIndex = from._frameIndex;
    _tween = from._tween;
    _tweenType = from._tweenType;
    _easingParams = from._easingParams;
}

}  // namespace engine
