#pragma once
// A running scene with one animated node under a root, and builders for small
// timelines. Frames are counted in harness steps of 1/60 s.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/timeline/event_frame.h"
#include "engine/timeline/property_frames.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_action.h"

namespace engine {

class TimelineStage : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = harness.runEmptyScene();
        root = Node::create();
        scene->addChild(root);
        node = Node::create();
        root->addChild(node);
    }

    void frames(int count) { harness.stepFrames(count); }

    // A track of x positions: (frame index, x) pairs, tweened linearly.
    static Timeline* positionTrack(std::initializer_list<std::pair<int, float>> keys, int tag = 0) {
        Timeline* track = Timeline::create();
        track->setActionTag(tag);
        for (auto [index, x] : keys) {
            PositionFrame* frame = PositionFrame::create();
            frame->setFrameIndex(index);
            frame->setPosition(Vec2(x, 0));
            track->addFrame(frame);
        }
        return track;
    }

    static Timeline* eventTrack(std::initializer_list<std::pair<int, const char*>> keys) {
        Timeline* track = Timeline::create();
        for (auto [index, text] : keys) {
            EventFrame* frame = EventFrame::create();
            frame->setFrameIndex(index);
            frame->setEvent(text);
            track->addFrame(frame);
        }
        return track;
    }

    // An action of `duration` frames with the tracks, bound to `target` and run on the root.
    TimelineAction* runTimeline(int duration, std::initializer_list<Timeline*> tracks,
                                Node* target = nullptr) {
        TimelineAction* action = TimelineAction::create();
        action->setDuration(duration);
        for (Timeline* track : tracks) {
            action->addTimeline(track);
            track->setNode(target ? target : node);
        }
        root->runAction(action);
        return action;
    }

    // The texts the frame-event callback received, in order.
    void recordEvents(TimelineAction* action) {
        action->setFrameEventCallback([this](EventFrame* frame) { events.push_back(frame->getEvent()); });
    }

    testing::Harness harness;
    Scene* scene = nullptr;
    Node* root = nullptr;
    Node* node = nullptr;
    std::vector<std::string> events;
};

}  // namespace engine
