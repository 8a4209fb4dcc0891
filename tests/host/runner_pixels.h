#pragma once
// What a runner screenshot shows, told by a few pixels: the host's splash picture (dark
// violet corners, a gold star at the centre), the welcome scene (its pink backdrop and the
// violet frame along the bottom), the scene switch's overlay (pale pink all over), or
// something else.

#include <ostream>
#include <string>

namespace runner_test {

enum class Look { Unreadable, Splash, Welcome, Switch, Other };

std::ostream& operator<<(std::ostream& out, Look look);

Look lookOf(const std::string& png);

// The welcome scene's yellow play button shows: it has popped in.
bool isPlayShown(const std::string& png);

// The dress-up scene's heroine wears a dress (the violet placeholder over her waist), not
// only her skin: she was dressed from a loaded look.
bool isHeroineDressed(const std::string& png);

}  // namespace runner_test
