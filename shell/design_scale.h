#pragma once
// The design resolution every layout is made for, and how much of it the screen shows.

// Design points.
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1663;

// The visible width and height over the design width and height. Written once by the
// launch sequence (1 before it) and read by scenes for layout.
extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;
