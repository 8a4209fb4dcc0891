// The public bar: its button table, the set of each scene and the wiring of a set.
#include "game/m_public_ui.h"

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
#include "engine/particles/particle_system.h"
#include "engine/render/progress_timer.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"

namespace {

constexpr const char* kTag = "MPublicUI";
constexpr int kButtonParticleZ = 100;

// The rows the table starts with. hand, apply and decoration have no picture of their
// own: their layout sprites keep theirs.
const UIButtonInfo kButtonRows[] = {
    {"map", MPublicUI::UITagMap, "button/map.png", ""},
    {"camera", MPublicUI::UITagCamera, "button/camera.png", ""},
    {"finish", MPublicUI::UITagFinish, "", "finish"},
    {"reset", MPublicUI::UITagReset, "button/reset.png", ""},
    {"skip", MPublicUI::UITagSkip, "", "skip"},
    {"next", MPublicUI::UITagNext, "button/next.png", ""},
    {"pause", MPublicUI::UITagPause, "button/pause.png", ""},
    {"phone", MPublicUI::UITagPhone, "", ""},
    {"letter", MPublicUI::UITagLetter, "", ""},
    {"fans", MPublicUI::UITagFans, "button/fansicon.png", ""},
    {"hand", MPublicUI::UITagHand, "", ""},
    {"apply", MPublicUI::UITagApply, "", ""},
    {"decoration", MPublicUI::UITagDecoration, "", ""},
};

struct SetRow {
    int number;
    const char* set;
};
// Scene numbers missing from this table fall back to kDefaultSet in getSetName, so 1 or 10 gives
// "001", the same set that the rows for 3 and 8 name outright.
const SetRow kSetRows[] = {
    {2, "006"}, {7, "006"}, {12, "006"}, {13, "006"}, {3, "001"},  {8, "001"},
    {4, "003"}, {6, "003"}, {5, "002"},  {9, "007"},  {11, "007"}, {15, "004"},
};
constexpr const char* kDefaultSet = "001";
// setGameUI hides exactly these sets before it shows one, so a set added to the layout but not
// listed here would stay visible after a switch.
const char* const kSetNames[] = {"001", "002", "003", "004", "005", "006", "007"};

// Being empty is the sign that the table still has to be filled: getButtonInfos copies kButtonRows
// in, keyed by name, and resetState empties it again.
std::map<std::string, UIButtonInfo> s_buttonInfos;

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The comma expression makes the registration run during static initialisation and leaves true as
// the value; resetState names the constant only to count as a use of it.
const bool kResetRegistered = (engine::addStateReset("MPublicUI", [] { MPublicUI::resetState(); }), true);

}  // namespace

std::function<void(const std::vector<std::string>&)> MPublicUI::s_onNewAchievements;
std::string MPublicUI::s_levelUpLayout = MPublicUI::kLevelUpLayout;

void MPublicUI::resetState() {
    (void)kResetRegistered;
    s_buttonInfos.clear();
    s_onNewAchievements = nullptr;
    s_levelUpLayout = kLevelUpLayout;
}

const std::map<std::string, UIButtonInfo>& MPublicUI::getButtonInfos() {
    if (s_buttonInfos.empty())
        for (const auto& row : kButtonRows)
            s_buttonInfos[row.name] = row;
    return s_buttonInfos;
}

std::string MPublicUI::getSetName(int number) {
    for (const auto& row : kSetRows)
        if (row.number == number) return row.set;
    return kDefaultSet;
}

MPublicUI* MPublicUI::create(ZXLayerJson* layout) {
    if (!layout) return nullptr;
    auto* bar = new MPublicUI();
    return engine::createInitialised(bar, [&](MPublicUI* made) { return made->init(layout); });
}

MPublicUI::~MPublicUI() = default;

bool MPublicUI::init(ZXLayerJson* layout) {
    if (!ZXLayer::init()) return false;
    _layout = layout;
    if (layout->getParent()) {
        layout->removeFromParent();  // kept alive by _layout while it moves over
    } else {
        layout->setIgnoreAnchorPointForPosition(false);
    }
    layout->setAnchorPoint(engine::Vec2(0, 1));
    layout->setPosition(0, 0);
    addChild(layout);
    return true;
}

void MPublicUI::setGameUI(GameNumber number) {
    setGameUI(getSetName(number));
}

// The old buttons are forgotten before the new set is wired, so a tag that the new set lacks gives
// null from getButtonByTag instead of a button of a hidden set. An empty name selects kDefaultSet.
void MPublicUI::setGameUI(const std::string& setName) {
    for (const char* name : kSetNames)
        if (ZXLayer* set = _layout->getSubLayer(name)) set->setVisible(false);
    _buttons.clear();
    _buttonList.clear();
    wireButtonSet(setName.empty() ? kDefaultSet : setName);
    wireBarSet();
}

void MPublicUI::wireButtonSet(const std::string& setName) {
    ZXLayer* set = _layout->getSubLayer(setName);
    if (!set) {
        engine::log(engine::LogPriority::Warn, kTag, "setGameUI: the layout %s has no set \"%s\"",
                    _layout->getJsonFileName().c_str(), setName.c_str());
        // Only the button set is given up here: setGameUI still goes on to wireBarSet, with no
        // buttons wired from this set.
        return;
    }
    set->setVisible(true);
    // Copy the names first: making a button replaces the child it was made from.
    std::vector<std::string> names;
    for (const auto& child : set->getChildren())
        names.push_back(child->getName());
    const auto& infos = getButtonInfos();
    for (const auto& name : names) {
        // Children whose names end in "Frame" are passed over before the look-up, so they leave no
        // log line.
        if (endsWith(name, "Frame")) continue;
        std::string key = name;
        // The table key is the child's name without the set name: in set "006" a child "map006"
        // becomes "map", which finds the row with UITagMap.
        ZXUtils::replace(key, setName, "");
        auto row = infos.find(key);
        if (row == infos.end()) {
            engine::log(engine::LogPriority::Debug, kTag, "setGameUI: %s has no button row, left unwired",
                        name.c_str());
            continue;
        }
        if (ZXButton* button = MUtils::getButtonFromJson(_layout.get(), name))
            wireButton(button, row->second);
    }
}

void MPublicUI::wireButton(ZXButton* button, const UIButtonInfo& info) {
    // A row without a picture leaves the button with the one it got from the layout.
    if (!info.image.empty()) {
        button->setNormalFileName(info.image);
        button->setSelectedFileName(info.image);
        button->setDisabledFileName(info.image);
        button->loadSpriteTexture(info.image, false, true);
    }
    ZXUtils::setNodeAnchorPoint(button, engine::Vec2(0.5f, 0.5f));
    // An empty title in the row blanks the button's text rather than keeping the layout's;
    // "finish" looks up the message "Button:finish".
    if (button->getTitleControl())
        button->setTitle(info.title.empty() ? "" : MUtils::getMessageByKey("Button:" + info.title));
    button->setTag(info.tag);
    // Position and scale are saved after the anchor has moved to the centre, so the stored values
    // belong to the centred button.
    button->saveCurrentPosition();
    button->saveCurrentScale();
    button->setClickAniType(2);
    button->noClickMoveEffect();
    // The click goes through onButtonClick, which reads _callback at that moment, so
    // setButtonCallback may be called before or after the wiring.
    button->setOnClick([this](engine::Node* node, ZXTouchEvent* event) { onButtonClick(node, event); });

    if (info.tag == UITagMap && !_backKey) {
        engine::WeakRef<MPublicUI> self(this);
        // The key holds the bar weakly and looks the map button up on each press, because a later
        // setGameUI may have replaced or dropped it. With no map button, or a hidden one, the
        // press does nothing. The callback gets a null event on this path, so it must not rely on
        // having one.
        _backKey = QVToolbar::createBackKey([self] {
            MPublicUI* bar = self.get();
            ZXButton* map = bar ? bar->getButtonByTag(UITagMap) : nullptr;
            if (map && map->isVisible()) bar->onButtonClick(map, nullptr);
        });
        if (_backKey) addChild(_backKey.get());
    } else if (info.tag == UITagFinish) {
        button->setNormalAniType(2);
        ZXUtils::playParticle("particles/done.plist", button, kButtonParticleZ, true, true);
    } else if (info.tag == UITagNext) {
        button->setNormalAniType(1);
        ZXUtils::playParticle("particles/next.plist", button, kButtonParticleZ, true, true);
    }

    _buttons[info.tag] = button;
    engine::Node* parent = button->getParent();
    // The button's position is in its parent's space, so it goes through world space into the
    // layout's before the comparison; an offset of the set then doesn't matter. Both limits are
    // exclusive: (100, 1100) joins the left column, (150, 1100) does not.
    engine::Vec2 inLayout =
        parent ? _layout->convertToNodeSpace(parent->convertToWorldSpace(button->getPosition()))
               : button->getPosition();
    if (inLayout.x < kLeftColumnX && inLayout.y < kLeftColumnY) _buttonList.pushBack(button);
}

void MPublicUI::onButtonClick(engine::Node* node, ZXTouchEvent* event) {
    if (_callback) _callback(node, event);
}

// The result is null for a tag that has no button in the current wiring, so callers must check it.
ZXButton* MPublicUI::getButtonByTag(int tag) const {
    auto it = _buttons.find(tag);
    return it == _buttons.end() ? nullptr : it->second.get();
}

// A tag without a wired button is ignored, here and in setButtonEnabled, so a scene can call
// either without knowing which buttons its set has.
void MPublicUI::setButtonVisible(int tag, bool visible) {
    if (ZXButton* button = getButtonByTag(tag)) button->setVisible(visible);
}

void MPublicUI::setButtonEnabled(int tag, bool enabled) {
    if (ZXButton* button = getButtonByTag(tag)) button->setEnabled(enabled, true);
}
