#pragma once
// Small actions for the middle of a scene's sequences: switching a touch-aware node on or
// off, changing its drawing order, setting its user tag, showing or hiding another node,
// stopping a sound, and a delay of random length. All but the delay are instant: they do
// their work once, when the sequence reaches them.

#include "engine/actions/action_instant.h"
#include "engine/actions/delay_time.h"

namespace engine {
class Node;
}

// The target's ZXBase face: setEnabled(enabled, recursive); nothing for a plain node.
class ZXActionSetEnabled : public engine::ActionInstant {
  public:
    static ZXActionSetEnabled* create(bool enabled, bool recursive);
    void update(float t) override;
    ZXActionSetEnabled* clone() const override;

  private:
    ZXActionSetEnabled(bool enabled, bool recursive) : _enabled(enabled), _recursive(recursive) {}
    bool _enabled;
    bool _recursive;
};

// The target's local z order becomes the value, so it moves among its siblings at once.
class ZXActionSetZOrder : public engine::ActionInstant {
  public:
    static ZXActionSetZOrder* create(int zOrder);
    void update(float t) override;
    ZXActionSetZOrder* clone() const override;

  private:
    explicit ZXActionSetZOrder(int zOrder) : _zOrder(zOrder) {}
    int _zOrder;
};

// The target's ZXBase face: setUserTag(tag); nothing for a plain node.
class ZXActionSetUserTag : public engine::ActionInstant {
  public:
    static ZXActionSetUserTag* create(float tag);
    void update(float t) override;
    ZXActionSetUserTag* clone() const override;

  private:
    explicit ZXActionSetUserTag(float tag) : _tag(tag) {}
    float _tag;
};

// Shows the node given at creation; the action's own target is not touched. The node is
// not retained: the caller keeps it alive while the action can still run.
class ZXActionShow : public engine::ActionInstant {
  public:
    static ZXActionShow* create(engine::Node* node);
    void update(float t) override;
    ZXActionShow* clone() const override;

  private:
    explicit ZXActionShow(engine::Node* node) : _node(node) {}
    engine::Node* _node;
};

// Hides the node given at creation; the same ownership rule as ZXActionShow.
class ZXActionHide : public engine::ActionInstant {
  public:
    static ZXActionHide* create(engine::Node* node);
    void update(float t) override;
    ZXActionHide* clone() const override;

  private:
    explicit ZXActionHide(engine::Node* node) : _node(node) {}
    engine::Node* _node;
};

// Stops the sound of that id (ZXUtils::stopEffect).
class ZXActionStopEffect : public engine::ActionInstant {
  public:
    static ZXActionStopEffect* create(unsigned soundId);
    void update(float t) override;
    ZXActionStopEffect* clone() const override;

  private:
    explicit ZXActionStopEffect(unsigned soundId) : _soundId(soundId) {}
    unsigned _soundId;
};

// Waits min + a draw of 0.1 ms steps below max - min, drawn anew every time it starts.
class ZXActionDelayTimeRandom : public engine::DelayTime {
  public:
    static ZXActionDelayTimeRandom* create(float min, float max);
    void startWithTarget(engine::Node* target) override;
    ZXActionDelayTimeRandom* clone() const override;
    float getNewDuration() const;

  private:
    ZXActionDelayTimeRandom(float min, float max) : _min(min), _max(max) {}
    float _min;
    float _max;
};
