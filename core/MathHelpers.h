#pragma once
#include "framework/TMat3.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"

// Small single-precision maths shared across the engine.

float MathSin(float v);
float MathCos(float v);
float MathAbs(float v);

// The inverse of m; the identity when m is singular (determinant exactly 0). Hit tests must
// ask Mat3IsInvertible first, or a collapsed object would catch every point under it.
GX50::TMat3 Mat3Inverse(const GX50::TMat3& m);
// True when m has a finite, non-zero determinant.
bool Mat3IsInvertible(const GX50::TMat3& m);

// (x, y, 1) through m with the homogeneous divide; (0, 0) when |w| < 1e-5.
GX50::TVec2 Mat3TransformIntPoint(int x, int y, const GX50::TMat3& m);
GX50::TVec2 Mat3TransformPoint(const GX50::TVec2& p, const GX50::TMat3& m);

// Clockwise angle in degrees from straight up (screen y grows down), in -180..180; for y = 0
// it is 90 when x >= 0 and -90 otherwise.
float VectorAngleDeg(const GX50::TVec2& v);

// v truncated toward zero; beyond the int range it saturates and NaN gives 0 (a plain cast of
// such values is undefined).
int FloatToIntSaturated(double v);
// v clamped to the int range.
int SaturateToInt(long long v);
// a + b kept in the int range: data from files may hold any int, an x plus a width among them.
int SaturatingAdd(int a, int b);

// The rectangle's centre: (left + 0.5 (right - left), top + 0.5 (bottom - top)).
GX50::TVec2 RectCenter(const GX50::TRect& r);

// The integer rectangle around the four corners after the matrix (affine part). Coordinates
// beyond the int range saturate; NaN counts as 0.
GX50::TRect Mat3BoundingRect(const GX50::TMat3& m, const GX50::TVec2 (&corners)[4]);
