// The grey backdrop behind the host's banner, following the banner's reported visibility.
#include "engine/actions/actions.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/layer.h"
#include "game/p_base.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Keeps a grey strip behind the host's banner and makes room for it. initAdsBanner creates the
// strip off screen and starts a repeating poll on it; each poll calls refreshAdBanner, which
// compares the host's visibility with _adBannerShown and moves nodes only when the two differ. The
// overlay layer on the banner's side slides along with the strip, so its contents are not covered.
const engine::Color4B kBackdropColour(110, 110, 110, 125);
constexpr float kEdgeGap = 5;
constexpr float kOverlayShift = 10;

}  // namespace

void PBase::initAdsBanner() {
    if (_adBackdrop) return;
    engine::Size banner = Common::getAdsSize();
    _adBackdrop = engine::ColorLayer::create(kBackdropColour, _winSize.width, banner.height);
    if (!_adBackdrop) return;
    _adBackdrop->setIgnoreAnchorPointForPosition(false);
    // The anchor is the top left corner, so every y below is the strip's top edge.
    _adBackdrop->setAnchorPoint(engine::Vec2(0, 1));
    _adBackdrop->setPosition(0, _visibleRect.getMaxY() + banner.height + kEdgeGap);
    _adBannerShown = false;
    addChild(_adBackdrop.get(), kAdBackdropZ);
    // Duration 0 puts the strip in place without a slide when a banner is already up.
    refreshAdBanner(0);
    engine::WeakRef<PBase> self(this);
    engine::Action* poll = engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(kAdPollSeconds), engine::CallFunc::create([self] {
                                     if (PBase* scene = self.get()) scene->refreshAdBanner(kAdPollSeconds);
                                 })));
    poll->setTag(kAdPollTag);
    _adBackdrop->runAction(poll);
}

void PBase::moveAdNode(engine::Node* node, const engine::Vec2& target, float duration) {
    // One tag for all banner moves: the earlier move is stopped, so two never pull the same node
    // to different places.
    node->stopActionByTag(kAdMoveTag);
    engine::Action* move = engine::MoveTo::create(duration, target);
    move->setTag(kAdMoveTag);
    node->runAction(move);
}

void PBase::refreshAdBanner(float duration) {
    engine::ColorLayer* backdrop = _adBackdrop.get();
    if (!backdrop) return;
    bool top = ZXUtils::getAdsLastPosY() == -1;
    float h = backdrop->getContentSize().height;
    // With a top edge at 1024 and h = 90, hidden is 1119 and the strip covers 1029 to 1119; shown
    // is 1024, covering 934 to 1024.
    engine::Vec2 hidden = top ? engine::Vec2(0, _visibleRect.getMaxY() + h + kEdgeGap)
                              : engine::Vec2(0, _visibleRect.getMinY() - kEdgeGap);
    engine::Vec2 shown =
        top ? engine::Vec2(0, _visibleRect.getMaxY()) : engine::Vec2(0, _visibleRect.getMinY() + h);
    engine::Layer* side = top ? _topLayer.get() : _bottomLayer.get();
    engine::Vec2 saved = top ? _topLayerPosition : _bottomLayerPosition;
    bool visible = ZXUtils::isAdsReallyVisible();
    if (visible && !_adBannerShown) {
        _adBannerShown = true;
        backdrop->stopActionByTag(kAdMoveTag);
        backdrop->setPosition(hidden);
        moveAdNode(backdrop, shown, duration);
        // For h = 90 the layer moves 100 inwards from its saved place, down for a top banner and
        // up for a bottom one.
        moveAdNode(side, saved + engine::Vec2(0, top ? -(h + kOverlayShift) : h + kOverlayShift), duration);
    } else if (!visible && _adBannerShown) {
        _adBannerShown = false;
        moveAdNode(backdrop, hidden, duration);
        moveAdNode(side, saved, duration);
    }
}

void PBase::showGameAds() {
    // A scene without a backdrop, such as the welcome scene after init, asks for no ads here.
    if (!_adBackdrop) return;
    int number = getGameNumber();
    Common::showAds(number != GameNumberDressUp && number != GameNumberMap);
}
