#pragma once
// What a runner screenshot shows, told by a few pixels: the host's splash picture (dark
// violet corners, a gold star at the centre), the runner's stand-in welcome scene (a pink
// top, the yellow play button), or something else.

#include <ostream>
#include <string>

namespace runner_test {

enum class Look { Unreadable, Splash, Welcome, Other };

std::ostream& operator<<(std::ostream& out, Look look);

Look lookOf(const std::string& png);

// The pixel at (x, y) pixels from the top left is near white: a tap's sparkle.
bool isWhiteAt(const std::string& png, int x, int y);

}  // namespace runner_test
