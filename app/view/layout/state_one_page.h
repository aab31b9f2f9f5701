#pragma once

#include "app/view/layout/layout_state.h"

// One page per row.
class StateOnePage : public virtual LayoutState {
public:
    int32_t ChangeZoom(float newZoom, float oldZoom) override;
    bool NextPage() override;
    bool LocateVertical(int32_t y, int32_t& offset, int32_t& pageIndex) override;
    double HeightOfPages(int32_t first, int32_t last, const Math::Matrix& matrix,
                         Math::Size& size) override;

    // Before a change to a two-page layout: carries the position into the rows of two pages, or
    // centres the anchor point (page index -1: none), and makes the row's first page current.
    void PrepareTwoColumns(int32_t pageIndex, float x, float y);
};
