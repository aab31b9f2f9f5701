#pragma once

#include <cstdint>
#include <string>

#include "ocr/recognition_context.h"

namespace Ocr {

// The shape recognisers of the dispatcher's chain. Each reads the context of one box, adds its
// weighted readings with setac and answers the box's best code, or its own letter at once
// where it stops the chain early.

uint16_t shape_eE(recognition_context* context);
uint16_t shape_f(recognition_context* context);
uint16_t shape_bB(recognition_context* context);
uint16_t shape_dD(recognition_context* context);
uint16_t shape_F(recognition_context* context);
uint16_t shape_uU(recognition_context* context);
uint16_t shape_micro(recognition_context* context);
uint16_t shape_vV(recognition_context* context);
uint16_t shape_rR(recognition_context* context);
uint16_t shape_m(recognition_context* context);
// A top bar over a centred stem, then the small t with its cross bar.
uint16_t recognize_T_t(recognition_context* context);
// Two bowls open to opposite sides.
uint16_t recognize_s_S(recognition_context* context);
// Two straight strokes crossing.
uint16_t recognize_x_X(recognition_context* context);
// Top bar, diagonal, bottom bar.
uint16_t recognize_z_Z(recognition_context* context);
// The closed g, G and the open g.
uint16_t recognize_g_G(recognition_context* context);
// Two arms joining into a stem or a tail.
uint16_t recognize_y_Y(recognition_context* context);
// Two V shapes side by side, or a w whose middle stroke reaches the top.
uint16_t recognize_w_W(recognition_context* context);
// A, the two forms of a, and the A with ogonek.
uint16_t recognize_A_a(recognition_context* context);
// An arc open to the right.
uint16_t recognize_C_c(recognition_context* context);
// An upright stem with a foot to the right (L), then a lone upright stroke (l).
uint16_t recognize_L_l(recognition_context* context);
// A closed ring: o or O by its height, and the round zero beside it.
uint16_t recognize_O_o_0(recognition_context* context);
// A stem with a bowl at its upper right.
uint16_t recognize_p_P(recognition_context* context);
// A ring with a tail (Q), a bowl on a descending stem (q).
uint16_t recognize_Q_q(recognition_context* context);
// A stem with a dot (i, j) or without (I), and the hooked J.
uint16_t recognize_i_j_I_J(recognition_context* context);
uint16_t shape_n(recognition_context* context);
uint16_t shape_M(recognition_context* context);
uint16_t shape_N(recognition_context* context);
// A stem, an arch and a right leg, with its left foot and its empty upper right.
uint16_t shape_h(recognition_context* context);
uint16_t shape_H(recognition_context* context);
uint16_t shape_k(recognition_context* context);
uint16_t shape_K(recognition_context* context);

// The ten digits; the whole chain when the job reads digits only.
uint16_t recognize_digits(recognition_context* context);
// Angle brackets, slashes, round, square and curly brackets.
uint16_t recognize_brackets(recognition_context* context);
// The sharp s and the ASCII signs + $ & ? ! * @ with the section sign.
uint16_t recognize_symbols(recognition_context* context);
// The ff ligature, the Latin-1 letters and signs of Western European text, # | % and Omega;
// and the f joined to the letters after it (the f ligatures), read as those letters.
uint16_t recognize_latin_symbols(recognition_context* context);

class ShapeTools;
// The letters an f ligature joins ("ff", "fi", "fl", "ffi", "ffl"), empty when the box is none.
std::string f_ligature_letters(const ShapeTools& s, bool ascender);

}  // namespace Ocr
