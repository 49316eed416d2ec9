// Colour arithmetic on float components, the floating-point set-up, and trigonometric wrappers.
#pragma once

namespace vyx {

// Each component below 0 becomes 0 and each above 1 becomes 1.
void ClampColor4(float c[4]);
// t 0 changes nothing, t 1 copies (r, g, b); any other t (also outside 0..1) moves each component
// v to (target - v) * t + v.
void LerpColor3(float value[3], float r, float g, float b, float t);
// Masks all six floating-point exceptions (invalid, denormal, division by zero, overflow,
// underflow, inexact), so such operations give the IEEE default results.
void MaskFloatExceptions();

void SinCos(double angle, double* sinOut, double* cosOut);
long double ATan2(double y, double x);
long double Sqrt(double value);

} // namespace vyx
