// Areas with a point test: the abstract base, rectangles (half-open) and circles (closed).
#pragma once

#include "foundation/Property.h"

namespace vyx {

template <typename T> class ScopeBase2D {
public:
    virtual ~ScopeBase2D() = default;
    virtual bool PointIn(T, T) const { return false; }
};

template <typename T> class RectScope2 : public ScopeBase2D<T> {
public:
    RectScope2() { BindProperties(); }
    RectScope2(T left, T top, T width, T height) : Left(left), Top(top), Width(width), Height(height) {
        BindProperties();
    }
    RectScope2(const RectScope2& other) : RectScope2(other.Left, other.Top, other.Width, other.Height) {}
    RectScope2& operator=(const RectScope2& other) {
        Set(other.Left, other.Top, other.Width, other.Height);
        return *this;
    }

    void Set(T left, T top, T width, T height) {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
    }

    // Left and top edges are inside, right and bottom edges outside. Each difference is taken in T
    // (float precision for the float form) before it is compared.
    bool PointIn(T x, T y) const override {
        T dx = x - Left;
        T dy = y - Top;
        return dx >= 0 && dx < Width && dy >= 0 && dy < Height;
    }

    T GetRight() const { return Left + Width; }
    // Moves the rectangle; its width stays.
    void SetRight(T value) { Left = value - Width; }
    T GetBottom() const { return Top + Height; }
    void SetBottom(T value) { Top = value - Height; }

    T Left = 0;
    T Top = 0;
    T Width = 0;
    T Height = 0;
    Property<T> Right;
    Property<T> Bottom;

private:
    void BindProperties() {
        Right.Bind(this, &RectScope2::GetRight, &RectScope2::SetRight);
        Bottom.Bind(this, &RectScope2::GetBottom, &RectScope2::SetBottom);
    }
};

template <typename T> class CircleScope2 : public ScopeBase2D<T> {
public:
    CircleScope2() {
        Radius.Bind(this, &CircleScope2::GetRadius, &CircleScope2::SetRadius);
        Radius = 0;
    }
    CircleScope2(const CircleScope2& other) : CircleScope2() { *this = other; }
    CircleScope2& operator=(const CircleScope2& other) {
        SetRadius(other.RadiusValue);
        X = other.X;
        Y = other.Y;
        return *this;
    }

    // The boundary counts as inside.
    bool PointIn(T x, T y) const override {
        T dx = x - X;
        T dy = y - Y;
        return dx * dx + dy * dy <= RadiusSquared;
    }

    T GetRadius() const { return RadiusValue; }
    void SetRadius(T value) {
        RadiusValue = value;
        RadiusSquared = value * value;
    }

    // The radius field; read and written through Radius.
    T RadiusValue = 0;
    // RadiusValue squared, kept by SetRadius.
    T RadiusSquared = 0;
    T X = 0;
    T Y = 0;
    Property<T> Radius;
};

using RectScope2f = RectScope2<float>;
using RectScope2i = RectScope2<int>;
using CircleScope2i = CircleScope2<int>;

} // namespace vyx
