#pragma once

#include "engine/base/geometry/matrix.h"

namespace Core {

class OutputBuffer;

// Writes "a b c d e f cm\n" for the matrix (four decimals); nothing for the identity.
void WriteMatrixConcatenation(OutputBuffer& out, const Math::Matrix& matrix);

// Writes the concatenation of the matrix's inverse, which takes back a matrix written before
// while what was set under it (a clip, a soft mask) stays; nothing when the inverse is the
// identity. Negative zeros of the inversion are written as plain zeros.
void WriteInverseConcatenation(OutputBuffer& out, const Math::Matrix& matrix);

}  // namespace Core
