#pragma once
// CGMovie: the intro movie scene. Once its entering transition has finished it asks the
// host to play "movie/cg.mp4" full screen over a black layer; when the host reports the
// video over, the game goes to the welcome scene through the scene switch. After the
// first run after install the player offers a skip button ("button/next.png" at the top
// right of the visible area); on the first run it offers none, so the movie is seen once
// whole.
//
// The movie file is content the library does not ship: when the file utilities cannot find
// it the scene goes on to the welcome scene at once (with a log line) instead of waiting for
// a report that never comes. The switch takes the movie layer away, and a report that comes
// after it went does nothing. GL thread only.

#include "engine/scene/layer.h"

namespace engine {
class Scene;
}

class CGMovie : public engine::Layer {
  public:
    static constexpr const char* kMovieFile = "movie/cg.mp4";
    static constexpr const char* kSkipImage = "button/next.png";
    // The skip button's distance from the visible area's right edge and from its bottom
    // edge as the host counts it.
    static constexpr float kSkipMargin = 20;

    // A new engine scene holding a CGMovie; null when either cannot be made.
    static engine::Scene* createScene();
    static CGMovie* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Plays the movie through the host.
    void playMovie();
    // The welcome scene.
    void gotoNextScene();

  protected:
    CGMovie() = default;
};
