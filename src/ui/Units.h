#pragma once
// Window-level measures (window and screen positions and sizes) are kept in
// units of 1/15 pixel; everything inside windows is in pixels.
namespace units {

constexpr double kPerPixel = 15.0;
constexpr double toPixels(double windowUnits) { return windowUnits / kPerPixel; }
constexpr double toWindowUnits(double pixels) { return pixels * kPerPixel; }

} // namespace units
