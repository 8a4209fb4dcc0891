// Draws a stored stage look (floor, gate, wall, light, music) on a stage layout; the
// stage design, the voting show and the match share it.
#pragma once

#include <string>

class ZXLayerJson;

class MStageManager {
  public:
    // Keeps the layout and hides every layer registered in it (the particle layers
    // start off). Nothing happens for null.
    void setStageJson(ZXLayerJson* stage);
    ZXLayerJson* getStageJson() const { return _stage; }

    // The part's sprite shows the variant of its picture for `id`; the particle layer of
    // `previous` (when not empty) is hidden and that of `id` shown.
    void showFloor(const std::string& id, const std::string& previous);
    void showGate(const std::string& id, const std::string& previous);
    void showWall(const std::string& id, const std::string& previous);
    // The light has a picture only, no particle layer.
    void showLight(const std::string& id, const std::string& previous);

    // Stops the music and returns "BGM:bgm_show" + id, playing it when the sound table
    // has that key. "" and nothing played without a layout.
    std::string playBGMusic(const std::string& id);

  private:
    void showPart(const std::string& part, const std::string& id, const std::string& previous,
                  bool withParticles);

    ZXLayerJson* _stage = nullptr;
};
