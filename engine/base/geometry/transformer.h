#pragma once

namespace Math {

// The change listener of a Math::Matrix: told once after every change made to the matrix in
// place. Drawing objects implement it to hand their new matrix to the graphics system. The
// destructor is protected and not virtual: listeners are never deleted through this interface.
class ITransformer {
public:
    virtual void ApplyTransform() = 0;

protected:
    ITransformer() = default;
    ITransformer(const ITransformer&) = default;
    ITransformer& operator=(const ITransformer&) = default;
    ~ITransformer() = default;
};

}  // namespace Math
