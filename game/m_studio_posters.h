#pragma once
// The studio's two poster files and the news of a new one, shared by the photo studio
// (which writes them) and the map (which shows them): neither scene includes the other.
// GL thread only.

#include <string>

class MStudioPosters {
  public:
    static constexpr const char* kSettingsKey = "poster";
    // "<temporary folder>/poster01.png" or "poster02.png".
    static std::string posterPath(int index);
    // Set when the player leaves the studio by the map; the map reads and clears it.
    static void setNewPoster(bool news) { s_newPoster = news; }
    static bool isNewPoster() { return s_newPoster; }
    static void resetState() { s_newPoster = false; }

  private:
    static bool s_newPoster;
};
