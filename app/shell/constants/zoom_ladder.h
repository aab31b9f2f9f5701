#pragma once

#include <set>
#include <vector>

// The zoom steps of the document view and the mapping of the status bar's zoom slider.
namespace ShellConstants {

inline constexpr int kMinimumZoom = 25;
inline constexpr int kMaximumZoom = 6400;

// The 17 percentages that zoom in and zoom out step along, ascending.
const std::set<int>& ZoomLadder();

// The same steps from the largest to the smallest, as the zoom menu lists them.
const std::vector<int>& ZoomMenuSteps();

// The zoom slider runs from 0 to 1000 with 100 % at its middle: linear from 25 % up to the
// middle, then by this many percent per position up to 6400 %.
inline constexpr int kZoomSliderMiddle = 500;
inline constexpr float kZoomSliderStep = (6400.0f - 100) / 500;

// The zoom percentage of a slider position.
float ZoomOfSliderPosition(int position);

}  // namespace ShellConstants
