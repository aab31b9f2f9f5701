#pragma once

namespace Core {

class CPE_C_Curve;
class CPE_Closer;
class CPE_Line;
class CPE_Move;
class CPE_Rect;
class CPE_Subpath;
class CPE_V_Curve;
class CPE_Y_Curve;

// A walk over the segments of a path, one operation per segment class. A container is walked
// into by default.
class BaseVectorVisitor {
public:
    virtual void VisitCloser(CPE_Closer& segment) = 0;
    virtual void VisitYCurve(CPE_Y_Curve& segment) = 0;
    virtual void VisitVCurve(CPE_V_Curve& segment) = 0;
    virtual void VisitCCurve(CPE_C_Curve& segment) = 0;
    virtual void VisitRect(CPE_Rect& segment) = 0;
    virtual void VisitLine(CPE_Line& segment) = 0;
    virtual void VisitMove(CPE_Move& segment) = 0;
    // Accept of every segment of the container, in order.
    virtual void VisitSubpath(CPE_Subpath& subpath);

protected:
    BaseVectorVisitor() = default;
    BaseVectorVisitor(const BaseVectorVisitor&) = default;
    BaseVectorVisitor& operator=(const BaseVectorVisitor&) = default;
    ~BaseVectorVisitor() = default;
};

}  // namespace Core
