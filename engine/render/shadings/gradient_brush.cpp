/*
 * Builds a cairo mesh pattern patch by patch. The constructor installs an empty mesh, and AddPatch
 * appends one patch with its outline, inner control points and corner colours.
 */
#include "engine/render/shadings/gradient_brush.h"

#include <cairo.h>

namespace Core {

namespace {

// Splits ARGB into the components from 0 to 1 that cairo expects, without premultiplying:
// 0x80FF0000 becomes red 1.0 and alpha 128 / 255, about 0.5.
void SetCornerColor(cairo_pattern_t* mesh, unsigned corner, uint32_t argb) {
    cairo_mesh_pattern_set_corner_color_rgba(mesh, corner, ((argb >> 16) & 0xFF) / 255.0,
                                             ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                                             (argb >> 24) / 255.0);
}

}  // namespace

GradientBrush::GradientBrush() : CairoBrush(0u) {
    ReplacePattern(kPathGradient, cairo_pattern_create_mesh());
}

void GradientBrush::AddPatch(const Grid& p, const std::array<uint32_t, 4>& argb) {
    cairo_pattern_t* mesh = GetPattern();
    // Mesh calls on another type of pattern would put it into an error state, so nothing is added
    // or counted.
    if (cairo_pattern_get_type(mesh) != CAIRO_PATTERN_TYPE_MESH)
        return;
    // cairo accepts sides, control points and colours only between begin and end of a patch.
    cairo_mesh_pattern_begin_patch(mesh);
    // The sides run from corner to corner: p00 to p03, p03 to p33, p33 to p30, p30 to p00.
    cairo_mesh_pattern_move_to(mesh, p[0][0].x, p[0][0].y);
    cairo_mesh_pattern_curve_to(mesh, p[0][1].x, p[0][1].y, p[0][2].x, p[0][2].y, p[0][3].x,
                                p[0][3].y);
    cairo_mesh_pattern_curve_to(mesh, p[1][3].x, p[1][3].y, p[2][3].x, p[2][3].y, p[3][3].x,
                                p[3][3].y);
    cairo_mesh_pattern_curve_to(mesh, p[3][2].x, p[3][2].y, p[3][1].x, p[3][1].y, p[3][0].x,
                                p[3][0].y);
    // The fourth side ends at p[0][0] again, closing the outline.
    cairo_mesh_pattern_curve_to(mesh, p[2][0].x, p[2][0].y, p[1][0].x, p[1][0].y, p[0][0].x,
                                p[0][0].y);
    // Each inner control point belongs to the corner next to it.
    cairo_mesh_pattern_set_control_point(mesh, 0, p[1][1].x, p[1][1].y);
    cairo_mesh_pattern_set_control_point(mesh, 1, p[1][2].x, p[1][2].y);
    cairo_mesh_pattern_set_control_point(mesh, 2, p[2][2].x, p[2][2].y);
    cairo_mesh_pattern_set_control_point(mesh, 3, p[2][1].x, p[2][1].y);
    // Corner numbers follow the order of the sides: p00, p03, p33, p30.
    for (unsigned corner = 0; corner < 4; ++corner)
        SetCornerColor(mesh, corner, argb[corner]);
    cairo_mesh_pattern_end_patch(mesh);
    ++patches_;
}

}  // namespace Core
