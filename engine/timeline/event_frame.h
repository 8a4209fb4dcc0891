#pragma once
// A frame that reports a text to its timeline action's frame-event callback when
// the play reaches it. A jump that lands inside its span does not report it.

#include <string>

#include "engine/timeline/frame.h"

namespace engine {

class EventFrame : public Frame {
  public:
    static EventFrame* create();
    Frame* clone() const override;
    void onEnter(Frame* next, int currentFrameIndex) override;

    void setEvent(const std::string& event) { _event = event; }
    const std::string& getEvent() const { return _event; }

  private:
    std::string _event;
};

}  // namespace engine
