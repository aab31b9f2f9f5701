#include "engine/page/elements/matrix_writing.h"

#include "engine/base/runtime/output_buffer.h"

namespace Core {

void WriteMatrixConcatenation(OutputBuffer& out, const Math::Matrix& matrix) {
    if (matrix.IsIdentity())
        return;
    out.WriteString(matrix.ToString());
    out.WriteString(" cm\n");
}

void WriteInverseConcatenation(OutputBuffer& out, const Math::Matrix& matrix) {
    Math::Matrix inverse = matrix.GetInverted();
    // Adding zero turns the negative zeros of the inversion into plain ones.
    inverse.Set(inverse.a() + 0.0f, inverse.b() + 0.0f, inverse.c() + 0.0f, inverse.d() + 0.0f,
                inverse.e() + 0.0f, inverse.f() + 0.0f);
    WriteMatrixConcatenation(out, inverse);
}

}  // namespace Core
