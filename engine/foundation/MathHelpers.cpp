/*
 * Clamps and blends float colour components in place, masks floating-point exceptions, and wraps
 * the standard trigonometric and root functions. The functions keep no data between calls; the
 * masking changes the processor's floating-point control state.
 */
#include "foundation/MathHelpers.h"

#include <cfenv>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace vyx {

void ClampColor4(float c[4]) {
    // A NaN fails both comparisons and stays as it is.
    for (int i = 0; i < 4; ++i) {
        if (c[i] < 0.0f)
            c[i] = 0.0f;
        else if (c[i] > 1.0f)
            c[i] = 1.0f;
    }
}

void LerpColor3(float value[3], float r, float g, float b, float t) {
    if (t == 0.0f) return;
    // Copying gives the target exactly, where the formula below could round.
    if (t == 1.0f) {
        value[0] = r;
        value[1] = g;
        value[2] = b;
        return;
    }
    // From 0.2 towards 1.0 with t 0.5 this gives 0.6.
    value[0] = (r - value[0]) * t + value[0];
    value[1] = (g - value[1]) * t + value[1];
    value[2] = (b - value[2]) * t + value[2];
}

void MaskFloatExceptions() {
#if defined(__x86_64__) || defined(__i386__)
    // Both units: the x87 control word (mask bits 0-5) and the SSE control register (bits 7-12).
    unsigned short control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    // Setting bits with OR keeps the precision and rounding fields.
    control |= 0x3F;
    __asm__ volatile("fldcw %0" : : "m"(control));
    _mm_setcsr(_mm_getcsr() | 0x1F80);
#else
    std::fenv_t env;
    std::feholdexcept(&env); // non-stop mode: every exception masked
#endif
}

void SinCos(double angle, double* sinOut, double* cosOut) {
    *sinOut = std::sin(angle);
    *cosOut = std::cos(angle);
}

long double ATan2(double y, double x) {
    return std::atan2(static_cast<long double>(y), static_cast<long double>(x));
}

long double Sqrt(double value) {
    return std::sqrt(static_cast<long double>(value));
}

} // namespace vyx
