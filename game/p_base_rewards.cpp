// Stars and the gift bar of a scene, and the reward dialog that opens when the gift is
// full: three candy boxes present themselves, close, shuffle, and the picked one pays five
// candies of its kind, ten after a watched rewarded video. It pays once: the touch layer
// and the video's close both lead to receiveCurrentReward, which forgets the box.
#include <cstdlib>
#include <utility>

#include "engine/actions/actions.h"
#include "engine/actions/bezier.h"
#include "engine/base/log.h"
#include "engine/events/event_custom.h"
#include "engine/events/event_dispatcher.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "game/p_base.h"
#include "shell/common.h"
#include "shell/qv_modal_dialog.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// Counts stars and gift progress while _collecting is set, then runs the reward dialog as a chain
// of timed steps. showRewardDialog fills _giftBoxes and _giftPositions, showRewardBoxes closes the
// boxes, and playRewardAni shuffles them; only when that has ended does _rewardReady let
// pickReward act. The picked box waits in _pendingReward for receiveCurrentReward. Each box
// carries its own data: animation name in the user string, kind in the user tag, amount in the
// tag. Delayed callbacks hold weak references, since scene or dialog may go before they fire.
constexpr const char* kTag = "ZXUtils";
constexpr int kBoxCount = 3;
constexpr int kBoxAmount = 5;
// The order matters: box 1 gets the first name and kind 1, box 2 the second and kind 2, so moving
// a name changes which picture stands for which candy.
const char* const kBoxAnimations[kBoxCount] = {"aniBlue", "aniRed", "aniYellow"};
constexpr const char* kIdleAnimation = "aniIdle";
constexpr int kShufflePasses = 10;
constexpr float kMoveSeconds = 0.3f;
constexpr float kPauseSeconds = 0.2f;
constexpr float kArc = 30;
constexpr int kFrontZ = 10;
constexpr int kBackZ = 20;
constexpr float kMixSeconds = 0.3f;
constexpr float kTouchLayerDelay = 3.0f;
constexpr float kVideoPollSeconds = 1.0f;

ZXSkeletonAnimation* boxSkeleton(engine::Node* box) {
    // Null when no child has the prefix or it is of another type; callers test for it.
    return dynamic_cast<ZXSkeletonAnimation*>(ZXUtils::findChildByNameStartWith(box, "ani"));
}
engine::Label* boxLabel(engine::Node* box) {
    return dynamic_cast<engine::Label*>(ZXUtils::findChildByNameStartWith(box, "num"));
}
ZXBase* asBase(engine::Node* node) {
    return dynamic_cast<ZXBase*>(node);
}
void disable(engine::Node* node) {
    if (ZXBase* base = asBase(node)) base->setEnabled(false, true);
}
float animationLength(ZXSkeletonAnimation* skeleton, const std::string& name) {
    engine::AnimationClip* clip = skeleton->getAnimation(name);
    // A missing clip counts as zero length, so the timing in showRewardBoxes falls back to its
    // fixed parts.
    return clip ? clip->duration() : 0;
}

}  // namespace

void PBase::collectStarsAndGifts(int count, bool half) {
    // showRewardDialog switches collecting off, so nothing more is counted once the reward has
    // been opened.
    if (!_collecting) return;
    bool starStep = _starsCollected < _maxStars;
    if (starStep && half) {
        // Of two half steps only the second adds stars: the first raises the counter to 1 and is
        // skipped, the second raises it to 2, resets it and adds the full count.
        if (++_halfCounter <= 1) {
            starStep = false;
        } else {
            _halfCounter = 0;
        }
    }
    if (starStep && count > 0) {
        _starsCollected += count;
        if (_publicUI) {
            int total = static_cast<int>(MUtils::addStar(count));
            // Multiplied before dividing, because integer division the other way round would give
            // 0 for every total below the maximum.
            _publicUI->setStarPercent(total * 100 / MUtils::kMaxStars);
        }
    }
    if (_giftValue < _maxGift) {
        // Divided by 2.0f to keep the fraction: a half step of 1 adds 0.5, so two of them fill as
        // much as one full step.
        float step = half ? count / 2.0f : static_cast<float>(count);
        _giftValue += step;
        // The bar is given the share of this step, not of the total: 0.5 of a maximum of 10 is 5.
        // The cast drops fractions, so 1 of 30 is passed as 3.
        if (_publicUI) _publicUI->setGiftPercent(static_cast<int>(step * 100 / _maxGift), true);
    }
}

QVModalDialog* PBase::showRewardDialog(bool fromFinish, bool fromMap) {
    // Reset before anything below can return early, so a box from an earlier dialog can no longer
    // be paid out and taps are ignored until the new shuffle ends.
    _pendingReward = engine::WeakRef<engine::Node>();
    _collecting = false;
    _rewardReady = false;
    if (_publicUI) {
        _publicUI->setGiftPercent(0, false);
        _publicUI->hideGift(true);
    }
    hideTips();
    // The two lists run in parallel, one position for each box, and have to be cleared and filled
    // together.
    _giftPositions.clear();
    _giftBoxes.clear();

    ZXLayerJson* layout = ZXLayerJson::create(s_giftLayout);
    if (!layout) return nullptr;
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(_winSize.width / 2, _winSize.height / 2);
    engine::Node* video = layout->getSubNode("video_x2");
    // Stays hidden until pickReward's timer finds a video ready.
    if (video) video->setVisible(false);

    engine::WeakRef<PBase> self(this);
    engine::WeakRef<ZXLayerJson> weakLayout(layout);
    for (int i = 1; i <= kBoxCount; ++i) {
        engine::Node* box = layout->getSubNode(ZXUtils::stringAddInt("gift", i, 2));
        ZXBase* base = asBase(box);
        if (!base) continue;
        _giftBoxes.pushBack(box);
        _giftPositions.push_back(box->getPosition());
        base->setUserString(kBoxAnimations[i - 1]);
        // receiveCurrentReward pays by these two numbers: box 2 gives 5 candies of kind 2.
        base->setUserTag(static_cast<float>(i));
        box->setTag(kBoxAmount);
        base->noClickMoveEffect();
        // The box belongs to the layout, so the callback refers to it weakly; a strong reference
        // would keep the two alive through each other.
        base->setOnClick([self, weakLayout, fromFinish, fromMap](engine::Node* node, ZXTouchEvent*) {
            PBase* scene = self.get();
            ZXLayerJson* owner = weakLayout.get();
            if (scene && owner) scene->pickReward(node, owner, fromFinish, fromMap);
        });
        if (auto* host = dynamic_cast<ZXLayer*>(box)) host->getProtectedNode()->removeAllChildren();
        // Skeleton and label stay out of sight until the dialog has opened and showRewardBoxes
        // turns them on.
        if (engine::Node* skeleton = boxSkeleton(box)) skeleton->setVisible(false);
        if (engine::Label* label = boxLabel(box)) label->setVisible(false);
    }

    if (ZXBase* button = asBase(video)) {
        button->setEnabled(false, true);
        // The same key comes back in onGetFreeVideoClosed, where it tells this video from others.
        button->setUserString(kDoubleRewardKey);
        // Nested: it would take the window's box and fly half a window off the dialog.
        MUtils::fitToChildren(video);
        // With the anchor in the middle, the breathing animation grows the button evenly instead
        // of out of a corner.
        ZXUtils::setNodeAnchorPoint(video, engine::Vec2(0.5f, 0.5f));
        auto* sub = dynamic_cast<ZXLayerJson*>(video);
        if (engine::Label* text = sub ? sub->getSubLabel("text") : nullptr) {
            text->setString(MUtils::getMessageByKey("Button:award"));
            if (engine::Node* limit = sub->getSubNode("limit_size")) {
                engine::Size size = limit->getContentSize();
                // The content size does not include the node's own scale, so it is multiplied in:
                // 100 by 40 at scale 1.5 leaves 150 by 60 for the text.
                MUtils::setLabelLimit(
                    text, engine::Size(size.width * limit->getScaleX(), size.height * limit->getScaleY()),
                    true);
            }
        }
        button->setOnClick([](engine::Node* node, ZXTouchEvent*) {
            Common::sound.play("Common:button");
            if (ZXBase* base = asBase(node)) {
                // The watched record outlives the video: an earlier doubling watched to the
                // end must not make this one pay double when it is closed early.
                ZXUtils::setGetFreeUnlocked(base->getUserString(), false);
                ZXUtils::playGetFreeRewardVideo(base->getUserString());
            }
            // The timer that shows the button has already stopped by the time it can be tapped, so
            // hiding it here allows one video for each dialog.
            node->setVisible(false);
        });
        // Recorded before the breathing action starts to change the scale.
        button->saveCurrentScale();
        MUtils::runActionBreathing(video, 1, 1.1f);
    }

    QVModalDialog* dialog = QVModalDialog::create(layout, true);
    if (!dialog) return nullptr;
    addChild(dialog, kRewardDialogZ);
    // The dialog's own back key takes every press while it is open, so that the public
    // bar's key behind it cannot leave the scene with the reward unpaid.
    dialog->setKeyEscapeClose(false);
    if (QVToolbar* swallow = QVToolbar::createBackKey(nullptr)) dialog->addChild(swallow, -1);
    // The box animations wait for this callback, so they are not played while the dialog is still
    // scaling up.
    dialog->setOnDialogShown([self, weakLayout](QVModalDialog*) {
        PBase* scene = self.get();
        ZXLayerJson* owner = weakLayout.get();
        if (scene && owner) scene->showRewardBoxes(owner);
    });
    dialog->show(QVModalDialogAnimationTypeScale);
    Common::sound.play("Common:popup");
    return dialog;
}

void PBase::showRewardBoxes(ZXLayerJson* layout) {
    engine::WeakRef<PBase> self(this);
    for (int i = 0; i < static_cast<int>(_giftBoxes.size()); ++i) {
        engine::Node* box = _giftBoxes.at(i);
        ZXSkeletonAnimation* skeleton = boxSkeleton(box);
        if (!skeleton) continue;
        std::string name = asBase(box)->getUserString();
        // The open box has an idle loop of its own: "aniBlue" goes with "aniBlueidle", while
        // kIdleAnimation is the loop of a closed box.
        std::string idle = name + "idle";
        if (engine::Label* label = boxLabel(box)) {
            label->setVisible(true);
            label->setOpacity(255);
            label->setString("+" + std::to_string(box->getTag()));
            // The amount can be read for 1.5 seconds, then fades and is hidden; pickReward brings
            // back the label of the chosen box.
            label->runAction(engine::Sequence::create(engine::DelayTime::create(1.5f),
                                                      engine::FadeOut::create(0.2f), engine::Hide::create()));
        }
        skeleton->setVisible(true);
        skeleton->playAnimation(idle, true);
        engine::WeakRef<ZXSkeletonAnimation> weakSkeleton(skeleton);
        skeleton->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0f), engine::CallFunc::create([=] {
                ZXSkeletonAnimation* s = weakSkeleton.get();
                if (!s) return;
                // The blends are set before the animation starts, so that both changes, from open
                // idle to closing and from closing to closed idle, run softly.
                s->setAnimationMix(idle, name, kMixSeconds);
                s->setAnimationMix(name, kIdleAnimation, kMixSeconds);
                // Closing is the opening animation played backwards.
                s->playAnimationReverse(name, false);
            }),
            engine::DelayTime::create(0.6f),
            engine::CallFunc::create([] { Common::sound.play("Common:box_close"); })));
        // Only the box at index 2 goes on to start the shuffle, so the layout has to supply all
        // three boxes with skeletons for _rewardReady to be set.
        bool last = i == kBoxCount - 1;
        engine::WeakRef<ZXLayerJson> weakLayout(layout);
        // Closing starts at 1.0 second and lasts as long as the clip; 0.2 is taken off so the
        // blend into the closed idle begins before the end. A 0.8 second clip gives 0.8 + 1.0 -
        // 0.2 = 1.6.
        float closed = animationLength(skeleton, name) + 1.0f - 0.2f;
        box->runAction(engine::Sequence::create(
            engine::DelayTime::create(closed), engine::CallFunc::create([=] {
                if (ZXSkeletonAnimation* s = weakSkeleton.get()) s->playAnimation(kIdleAnimation, true);
                PBase* scene = self.get();
                ZXLayerJson* owner = weakLayout.get();
                if (!last || !scene || !owner) return;
                float shuffle = scene->playRewardAni();
                // Picking is allowed only after the whole shuffle, whose length playRewardAni
                // returns. The wait runs on the layout and ends with it.
                owner->runAction(engine::Sequence::create(engine::DelayTime::create(shuffle),
                                                          engine::CallFunc::create([self] {
                                                              if (PBase* s = self.get())
                                                                  s->_rewardReady = true;
                                                          })));
            })));
    }
}

float PBase::playRewardAni() {
    // Holds where each box will be at the start of the pass being planned. The whole shuffle is
    // worked out in advance as one action list for each box, and nothing moves until the lists are
    // started at the end.
    std::vector<engine::Vec2> current;
    for (engine::Node* box : _giftBoxes)
        current.push_back(box->getPosition());
    std::vector<std::vector<engine::FiniteTimeAction*>> lists(current.size());
    float total = 0;
    for (int pass = 0; pass < kShufflePasses; ++pass) {
        std::vector<engine::Vec2> targets = current;
        if (_giftPositions.size() >= 3) {
            // Shuffles the positions in place: index 1 swaps with 0 or 1, index 2 with 0, 1 or 2.
            // These 2 x 3 = 6 choices match the six orders of three boxes. A pass may leave a box
            // where it was.
            for (std::size_t i = 1; i < _giftPositions.size(); ++i)
                std::swap(_giftPositions[i], _giftPositions[lrand48() % (i + 1)]);
            targets.assign(_giftPositions.begin(), _giftPositions.begin() + 3);
        }
        for (std::size_t k = 0; k < current.size() && k < targets.size(); ++k) {
            engine::Vec2 from = current[k];
            engine::Vec2 to = targets[k];
            // A box going right dips by 30 and one going left rises by 30, so two boxes changing
            // places do not run through each other.
            float arc = to.x > from.x ? -kArc : kArc;
            // The higher order draws on top: a box going right gets 20 and passes in front of
            // those going left or staying, which get 10.
            int z = arc > 0 ? kFrontZ : kBackZ;
            // Taken by index k, which is the box's place in _giftBoxes; the boxes keep their order
            // there and only the positions are shuffled.
            engine::WeakRef<engine::Node> box(_giftBoxes.at(k));
            lists[k].push_back(engine::CallFunc::create([box, z] {
                if (engine::Node* node = box.get()) node->setLocalZOrder(z);
            }));
            if (from.distance(to) > 0) {
                lists[k].push_back(engine::CallFunc::create([] { Common::sound.play("Common:box_move"); }));
                engine::BezierConfig curve;
                curve.controlPoint1 = engine::Vec2(from.x, from.y + arc);
                curve.controlPoint2 = engine::Vec2(to.x, to.y + arc);
                curve.endPosition = to;
                lists[k].push_back(engine::BezierTo::create(kMoveSeconds, curve));
            } else {
                // A box that stays still spends the 0.3 seconds, so the lists remain equally long
                // and the boxes keep in step.
                lists[k].push_back(engine::MoveTo::create(kMoveSeconds, to));
            }
            lists[k].push_back(engine::DelayTime::create(kPauseSeconds));
            // The node has not moved yet, so the next pass must start from this planned position
            // and not from getPosition.
            current[k] = to;
        }
        total += kMoveSeconds + kPauseSeconds;
    }
    for (std::size_t k = 0; k < lists.size(); ++k)
        if (!lists[k].empty()) _giftBoxes.at(k)->runAction(engine::Sequence::create(lists[k]));
    // Ten passes of 0.3 + 0.2 seconds make 5 seconds.
    return total;
}

void PBase::pickReward(engine::Node* picked, ZXLayerJson* layout, bool fromFinish, bool fromMap) {
    // The ready flag is tested first, so a tap during the shuffle does not reach canClick. After
    // one pick has passed, the boxes are disabled below and cannot be picked again.
    if (!_rewardReady || !ZXUtils::canClick("rewardJson", 500)) return;
    if (engine::Node* frame = layout->getSubNode("frame")) frame->runAction(engine::FadeOut::create(0.1f));
    for (engine::Node* box : _giftBoxes) {
        if (box == picked) continue;
        disable(box);
        box->runAction(engine::Sequence::create(engine::FadeOut::create(0.1f), engine::Hide::create()));
    }
    disable(picked);
    // Only the x changes: the box slides to the middle of the view at its own height.
    picked->runAction(
        engine::MoveTo::create(0.2f, engine::Vec2(_visibleRect.getMidX(), picked->getPositionY())));
    if (engine::Label* label = boxLabel(picked)) {
        // The label was faded and hidden in showRewardBoxes. It starts at opacity 0, so that Show
        // after 1 second does not make it flash before the fade-in.
        label->setOpacity(0);
        label->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::Show::create(),
                                                  engine::FadeIn::create(0.2f)));
    }
    if (ZXSkeletonAnimation* skeleton = boxSkeleton(picked)) {
        std::string name = asBase(picked)->getUserString();
        std::string idle = name + "idle";
        skeleton->setAnimationMix(kIdleAnimation, name, kMixSeconds);
        skeleton->setAnimationMix(name, idle, kMixSeconds);
        skeleton->playAnimation(name, false);
        // Queued behind the opening animation, so the open idle loop begins when that has
        // finished; the call has to follow playAnimation.
        skeleton->addAnimation(idle, true, 0, 0);
        engine::WeakRef<engine::Node> box(picked);
        // The opening effects come at 0.6 seconds and the stars at 0.6 + 1.5 = 2.1, both before
        // the touch layer appears at 3.0.
        picked->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.6f), engine::CallFunc::create([box] {
                engine::Node* node = box.get();
                if (!node) return;
                Common::sound.play("Common:box_open");
                ZXUtils::playParticle("particles/gift.plist", node, -1, true, false, engine::Vec2(100, 100));
            }),
            engine::DelayTime::create(1.5f), engine::CallFunc::create([box] {
                engine::Node* node = box.get();
                if (!node) return;
                Common::sound.play("Common:box_new");
                if (engine::ParticleSystem* stars = ZXUtils::playParticle(
                        "particles/p007.plist", node, -1, true, false, engine::Vec2(100, 240)))
                    stars->setDuration(2);
            })));
    }

    // The gift starts again from empty at the pick; showRewardDialog reset only the bar on
    // display.
    _giftValue = 0;
    // From here receiveCurrentReward can pay this box, and the two origin flags below tell it
    // where to go afterwards.
    _pendingReward = engine::WeakRef<engine::Node>(picked);
    _rewardFromFinish = fromFinish;
    _rewardFromMap = fromMap;

    if (engine::Node* video = layout->getSubNode("video_x2")) {
        engine::WeakRef<engine::Node> button(video);
        // Looks once a second whether a video is ready, since it may finish loading after the
        // pick. The first success enables and shows the button and ends the timer.
        video->schedule(
            [button](float) {
                engine::Node* node = button.get();
                ZXBase* base = asBase(node);
                if (!base || node->isVisible()) return;
                if (!ZXUtils::isGetFreeRewardVideoReady(base->getUserString())) return;
                base->setEnabled(true, true);
                node->setVisible(true);
                node->unschedule(kVideoReadyKey);
            },
            kVideoPollSeconds, kVideoReadyKey);
    }

    ZXLayer* touch = ZXLayer::create();
    if (!touch) return;
    touch->setCustomizeTouchRect(_visibleRect, false);
    // Invisible for the first 3 seconds; the click handler also checks visibility, so the reward
    // cannot be collected before the box has opened.
    touch->setVisible(false);
    touch->setName(kTouchLayerName);
    picked->addChild(touch, 1);
    touch->runAction(
        engine::Sequence::create(engine::DelayTime::create(kTouchLayerDelay), engine::Show::create()));
    engine::WeakRef<PBase> self(this);
    engine::WeakRef<ZXLayerJson> weakLayout(layout);
    touch->setOnClick([self, weakLayout](engine::Node* node, ZXTouchEvent*) {
        ZXLayerJson* owner = weakLayout.get();
        // Hidden as soon as the player collects, so the doubling is no longer offered for a reward
        // that is being paid.
        if (engine::Node* video = owner ? owner->getSubNode("video_x2") : nullptr) video->setVisible(false);
        ZXBase* base = asBase(node);
        PBase* scene = self.get();
        if (scene && node->isVisible() && base && base->isEnabled()) scene->receiveCurrentReward(false);
    });
}

void PBase::receiveCurrentReward(bool doubled) {
    engine::log(engine::LogPriority::Debug, kTag, "is X2 : %s", doubled ? "true" : "false");
    engine::Node* box = _pendingReward.get();
    // Null when nothing is pending or the box no longer exists; then nothing is paid.
    if (!box) return;
    // Cleared before paying, so a second call from the other route stops at the test above.
    _pendingReward = engine::WeakRef<engine::Node>();
    int currency = static_cast<int>(asBase(box)->getUserTag());
    int amount = box->getTag();
    if (doubled) {
        // Runs before the amount is doubled, so the label counts from 5 to 10; after the doubling
        // it would count from 10 to 20.
        if (engine::Label* label = boxLabel(box)) MUtils::setLabelByAni(label, amount, amount * 2, "+", "");
        amount *= 2;
    }
    engine::log(engine::LogPriority::Debug, kTag, "get the reward[%d], number = %d", currency, amount);
    MUtils::refreshUnlockItemNum(currency, amount);
    engine::Node* layout = box->getParent();
    // The dialog is found by climbing from box to layout to dialog, which relies on that exact
    // nesting. Otherwise the reference is empty and close is skipped.
    engine::WeakRef<QVModalDialog> dialog(layout ? dynamic_cast<QVModalDialog*>(layout->getParent())
                                                 : nullptr);
    disable(box);
    // Copied into locals because the callback runs later and must use the values of this pick.
    bool fromFinish = _rewardFromFinish;
    bool fromMap = _rewardFromMap;
    engine::WeakRef<PBase> self(this);
    // A doubled reward waits 1 second so that the count-up can be seen, a plain one only 0.1.
    runAction(engine::Sequence::create(engine::DelayTime::create(doubled ? 1.0f : 0.1f),
                                       engine::CallFunc::create([self, dialog, fromFinish, fromMap] {
                                           PBase* scene = self.get();
                                           if (!scene) return;
                                           // The finish flag wins if both are set. Only the plain
                                           // case closes the dialog here.
                                           if (fromFinish) {
                                               scene->doFinishEvent();
                                           } else if (fromMap) {
                                               scene->doMapEvent();
                                           } else {
                                               Common::sound.play("Common:close");
                                               if (QVModalDialog* open = dialog.get()) open->close(-1);
                                           }
                                       })));
}

void PBase::onGetFreeVideoClosed(const std::string& key, bool watched) {
    // A video closed early still pays the plain amount: 5 candies when not watched to the end, 10
    // when watched. Other keys are ignored.
    if (key == kDoubleRewardKey) receiveCurrentReward(watched);
}
