/*
 * Builds the zoom steps once, derives the menu from them and maps slider positions to zoom in two
 * linear pieces.
 */
#include "app/shell/constants/zoom_ladder.h"

namespace ShellConstants {

const std::set<int>& ZoomLadder() {
    static const std::set<int> ladder = {25,  33,  50,  66,  75,   88,   100,  130, 150,
                                         200, 300, 400, 800, 1600, 2400, 3200, 6400};
    return ladder;
}

const std::vector<int>& ZoomMenuSteps() {
    static const std::vector<int> steps(ZoomLadder().rbegin(), ZoomLadder().rend());
    return steps;
}

float ZoomOfSliderPosition(int position) {
    if (position > kZoomSliderMiddle) {
        return 100 + static_cast<float>(position - kZoomSliderMiddle) * kZoomSliderStep;
    }
    // The cast comes before the division: in integers 250 / 500 would be 0, not 0.5.
    return 25 + static_cast<float>(position) / kZoomSliderMiddle * 75;
}

}  // namespace ShellConstants
