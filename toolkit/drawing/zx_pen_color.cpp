// The colours of ZXPen: random colours and the smooth colour cycle.
//
// The cycle stands at a colour index and a step (k = the smooth steps): its colour is the
// blend from the colour at the index towards the next one by step / k. Advancing runs the
// step up to k and past it back to 0 at the next colour. setSmoothPenColor may leave a
// step outside 0..k (an offset of -k .. -1 is kept as it is): the blend then reaches past
// the two colours and each channel stops at 0 or 255. With no steps (k of 0 or less) every
// advance moves straight to the next colour.
#include <algorithm>

#include "toolkit/bridge/zx_utils.h"
#include "toolkit/drawing/zx_pen.h"

namespace {

int floorMod(int a, int b) {
    int r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

void ZXPen::setSmoothPenColorEveryPoint(bool on, int steps) {
    _smoothColorEveryPoint = on;
    _smoothSteps = steps;
    if (on) randomSmoothPenColor();
}

void ZXPen::randomSmoothPenColor() {
    // The index is drawn before the step: the order of a call's arguments is not fixed.
    auto index = static_cast<int>(ZXUtils::randomInt(static_cast<long>(_colors.size())));
    auto step = static_cast<int>(ZXUtils::randomInt(_smoothSteps > 0 ? _smoothSteps : 0));
    setSmoothPenColor(index, step);
}

void ZXPen::randomPenColor() {
    if (_smoothColorEveryPoint) {
        randomSmoothPenColor();
    } else {
        setPenColor(getPenRandomColor());
    }
}

engine::Color3B ZXPen::getPenRandomColor() const {
    if (_colors.empty()) {
        auto byte = [] { return static_cast<uint8_t>(ZXUtils::randomInt(256)); };
        uint8_t r = byte(), g = byte(), b = byte();
        return engine::Color3B(r, g, b);
    }
    return _colors[static_cast<std::size_t>(ZXUtils::randomInt(static_cast<long>(_colors.size())))];
}

engine::Color3B ZXPen::smoothColorAt() const {
    auto count = static_cast<int>(_colors.size());
    const engine::Color3B& from = _colors[static_cast<std::size_t>(floorMod(_smoothIndex, count))];
    const engine::Color3B& to = _colors[static_cast<std::size_t>(floorMod(_smoothIndex + 1, count))];
    float f = _smoothSteps > 0 ? static_cast<float>(_smoothStep) / static_cast<float>(_smoothSteps) : 0.0f;
    auto mix = [f](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::clamp(a + (b - a) * f, 0.0f, 255.0f));
    };
    return engine::Color3B(mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b));
}

engine::Color3B ZXPen::getNextSmoothPenColor() {
    if (_colors.empty()) return getPenColor();
    if (++_smoothStep > _smoothSteps || _smoothSteps <= 0) {
        _smoothStep = 0;
        _smoothIndex = floorMod(_smoothIndex + 1, static_cast<int>(_colors.size()));
    }
    return smoothColorAt();
}

void ZXPen::setSmoothPenColor(int index, int offset) {
    if (_colors.empty()) {
        _smoothIndex = 0;
        _smoothStep = 0;
        return;
    }
    auto count = static_cast<long long>(_colors.size());
    long long at = index;
    int step = 0;
    if (_smoothSteps > 0) {
        step = offset;
        if (offset > _smoothSteps || offset < -_smoothSteps) {
            // Whole colours move the index (division towards zero); a negative remainder
            // counts back from the end of the colour it lands on.
            at += offset / _smoothSteps;
            step = offset % _smoothSteps;
            if (step < 0) step += _smoothSteps;
        }
    }
    at %= count;
    _smoothIndex = static_cast<int>(at < 0 ? at + count : at);
    _smoothStep = step;
    setPenColor(smoothColorAt());
}

void ZXPen::backupPenColor() {
    _backupColor = getPenColor();
    _backupSmoothIndex = _smoothIndex;
    _backupSmoothStep = _smoothStep;
}

void ZXPen::restorePenColor() {
    setPenColor(_backupColor);
    _smoothIndex = _backupSmoothIndex;
    _smoothStep = _backupSmoothStep;
}
