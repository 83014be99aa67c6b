// The colour figures the palette is chosen by: WCAG contrast, CIELAB and the CIEDE2000
// colour difference, and the Machado, Oliveira and Fernandes (2009) simulation of
// dichromat vision (severity 1.0), all from sRGB colours as the screen shows them.
#pragma once

#include "screen.h"

namespace zukei::test {

struct LinearRgb {
  double r, g, b;  // 0 to 1
};

struct Lab {
  double L, a, b;
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr Vision kVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                      Vision::Tritanopia};
const char* visionName(Vision vision);

// The sRGB transfer function undone.
LinearRgb linearFromSrgb(Rgba colour);
// WCAG 2 relative luminance, and the contrast ratio (L1 + 0.05) / (L2 + 0.05).
double relativeLuminance(Rgba colour);
double contrastRatio(Rgba lighter, Rgba darker);
// The colour as a dichromat sees it: the Machado matrix for the vision applied to linear
// RGB, clipped to the displayable range. Normal vision leaves it as it is.
LinearRgb asSeen(LinearRgb colour, Vision vision);
// CIELAB under D65 (sRGB's white), through CIE XYZ.
Lab labFromLinear(LinearRgb colour);
Lab labAsSeen(Rgba colour, Vision vision);
// CIEDE2000 with kL = kC = kH = 1.
double deltaE2000(const Lab& first, const Lab& second);
// Hue angle of a CIELAB colour in degrees, 0 to 360.
double hueDegrees(const Lab& colour);

}  // namespace zukei::test
