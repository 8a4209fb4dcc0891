// Label fitting, counting and the game's font.
#include <algorithm>
#include <cmath>

#include "engine/actions/delay_time.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/sequence.h"
#include "engine/platform/application.h"
#include "engine/platform/file_utils.h"
#include "engine/text/label.h"
#include "game/m_utils.h"

namespace {

// Fits, animates and decorates labels. modifyText wraps a label at a width and setLabelLimit
// scales it into a box, both working from its measured content size; setLabelByAni counts a number
// up or down through a tagged action. Outlines and shadows are separate labels placed behind the
// original as its siblings, so later changes to the original's text do not reach them.
constexpr const char* kSystemFont = "fonts/system.ttf";
constexpr const char* kBitmapFont = "fonts/bmfont.fnt";
constexpr float kCountStep = 0.01f;

bool isEnglish() {
    engine::Application* application = engine::Application::getInstance();
    // Without an application the language counts as English.
    return !application || application->getCurrentLanguage() == engine::LanguageType::ENGLISH;
}

// The numbers a count from `from` to `to` shows after the first.
std::vector<int> countSteps(int from, int to) {
    std::vector<int> steps;
    for (int value = from; value != to;) {
        int left = std::abs(to - value);
        // Halves the distance until fewer than 4 remain, then goes by ones: 0 to 10 gives 5, 7, 8,
        // 9, 10. The step never exceeds what is left, so the count lands exactly on the target and
        // the loop ends.
        int step = left < 4 ? 1 : left / 2;
        value += to > value ? step : -step;
        steps.push_back(value);
    }
    return steps;
}

// The copy gets the text, font, anchor and scale but no position or parent; the caller sets those.
engine::Label* copyInColour(engine::Label* label, const engine::Color3B& colour) {
    engine::Label* copy = engine::Label::createWithSystemFont(label->getString(), label->getSystemFontName(),
                                                              label->getSystemFontSize());
    if (!copy) return nullptr;
    copy->setAnchorPoint(label->getAnchorPoint());
    copy->setScaleX(label->getScaleX());
    copy->setScaleY(label->getScaleY());
    copy->setTextColor(engine::Color4B(colour, 255));
    return copy;
}

}  // namespace

void MUtils::modifyText(engine::Label* label, float width, int fontDelta) {
    if (!label) return;
    if (fontDelta != 0 && isEnglish() && label->getFontKind() == engine::Label::FontKind::TTF) {
        engine::TTFConfig config = label->getTTFConfig();
        // The size is rounded down before the delta is taken off: 24.6 less 2 gives 22. A positive
        // delta makes the text smaller.
        config.fontSize = std::floor(config.fontSize) - static_cast<float>(fontDelta);
        label->setTTFConfig(config);
    }
    // An old limit would wrap the text and falsify the width measured below, so it goes first.
    label->setMaxLineWidth(0);
    if (width <= 0) return;
    float natural = label->getContentSize().width * label->getScaleX();
    // The cast makes this a test for natural >= width: 250 in 200 gives 1 and wraps, 199 in 200
    // gives 0 and stays on its line.
    if (static_cast<int>(natural / width) >= 1) label->setMaxLineWidth(width);
}

void MUtils::setLabelLimit(engine::Label* label, const engine::Size& box, bool fit) {
    if (!label || (box.width == 0 && box.height == 0)) return;
    const engine::Size& size = label->getContentSize();
    // An empty label has no size to divide by.
    if (size.width <= 0 || size.height <= 0) return;
    float scaleForWidth = box.width / size.width;
    float scaleForHeight = box.height / size.height;
    // The smaller ratio fits both ways: a 300 by 40 label in a 150 by 40 box gives 0.5 and 1, so
    // 0.5. Without fit the current scale is the ceiling, so the label can only shrink.
    float scale = std::min(scaleForWidth, scaleForHeight);
    if (!fit) scale = std::min(scale, label->getScale());
    label->setScale(scale);
}

void MUtils::setLabelByAni(engine::Label* label, int from, int to, const std::string& prefix,
                           const std::string& suffix) {
    if (!label) return;
    // A count still running would go on writing its own numbers over the new ones.
    label->stopActionByTag(kLabelCountTag);
    label->setString(prefix + std::to_string(from) + suffix);
    if (from == to) return;
    std::vector<engine::FiniteTimeAction*> steps;
    for (int value : countSteps(from, to)) {
        steps.push_back(engine::DelayTime::create(kCountStep));
        std::string text = prefix + std::to_string(value) + suffix;
        // The label runs this action itself, which is why the lambda holds it as a plain pointer.
        // The text is copied, since the loop's string is gone by then.
        steps.push_back(engine::CallFunc::create([label, text] { label->setString(text); }));
    }
    engine::Action* count = engine::Sequence::create(steps);
    count->setTag(kLabelCountTag);
    label->runAction(count);
}

engine::Label* MUtils::changeToOwnerFont(engine::Label* label) {
    if (!label) return nullptr;
    // The bitmap-font twin is not part of this build: without its font the switch goes off.
    if (M_CHANGE_TO_BMFONT && !engine::FileUtils::getInstance().isFileExist(kBitmapFont))
        M_CHANGE_TO_BMFONT = false;
    // Null tells the caller that the label was not switched, whether by setting, because it has
    // the font already, or because the font failed to load.
    if (!M_CHANGE_TO_TTFFONT) return nullptr;
    if (label->getFontKind() == engine::Label::FontKind::TTF &&
        label->getTTFConfig().fontFilePath == kSystemFont)
        return nullptr;
    engine::TTFConfig config = label->getTTFConfig();
    config.fontFilePath = kSystemFont;
    // A label of another kind keeps its size in the system font settings, so it is taken from
    // there.
    if (label->getFontKind() != engine::Label::FontKind::TTF) config.fontSize = label->getSystemFontSize();
    return label->setTTFConfig(config) ? label : nullptr;
}

void MUtils::createOutline(engine::Label* label, const engine::Color3B& colour, float width) {
    if (!label || !label->getParent()) return;
    // Four diagonal copies, each width away on both axes, show around the glyphs as an edge.
    const engine::Vec2 offsets[] = {{width, width}, {width, -width}, {-width, width}, {-width, -width}};
    for (const auto& offset : offsets) {
        engine::Label* copy = copyInColour(label, colour);
        if (!copy) return;
        copy->setPosition(label->getPosition() + offset);
        label->getParent()->addChild(copy, label->getLocalZOrder() - 1);
    }
}

void MUtils::createShadow(engine::Label* label, const engine::Color3B& colour, const engine::Vec2& offset) {
    if (!label || !label->getParent()) return;
    engine::Label* copy = copyInColour(label, colour);
    if (!copy) return;
    copy->setPosition(label->getPosition() + offset);
    // The shadow has a fixed order while outline copies sit one below their label. For a label at
    // 0 that gives shadow -2, outline -1, label 0.
    label->getParent()->addChild(copy, -2);
}
