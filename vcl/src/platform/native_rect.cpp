/*
 * Clamps the edges of a rectangle rather than its size, so one reaching out of range keeps its
 * inner edge in place.
 */
#include "platform/native_rect_p.h"

#include <algorithm>

namespace {

// Far beyond any screen, and within what QWidget and QRect accept.
constexpr std::int64_t kNativeLimit = std::int64_t{1} << 24;

std::int64_t ClampNative(std::int64_t v)
{
    return std::clamp(v, -kNativeLimit, kNativeLimit);
}

} // namespace

QRect NativeRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    const std::int64_t left = ClampNative(x);
    const std::int64_t top = ClampNative(y);
    // A negative width counts as 0; x = kNativeLimit - 10 with w = 100 leaves a width of 10.
    const std::int64_t right = ClampNative(x + std::max<std::int64_t>(w, 0));
    const std::int64_t bottom = ClampNative(y + std::max<std::int64_t>(h, 0));
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}
