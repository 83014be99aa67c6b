/*
 * Turns sRGB bytes into linear light and measures colours from there. Linear values are either
 * weighted into a luminance for contrast, or passed through a vision matrix and then XYZ into
 * CIELAB, where hue and colour difference are taken. The order matters: the vision matrices and
 * the XYZ matrix both work on linear values, so the transfer function has to be undone first. The
 * functions share only constants and keep no state.
 */
#include "colour_science.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zukei::test {

namespace {

using Matrix = double[3][3];

// Machado, Oliveira and Fernandes (2009), table of matrices, severity 1.0; rows give the
// simulated linear R, G, B from the linear R, G, B seen.
constexpr Matrix kProtanopia = {{0.152286, 1.052583, -0.204868},
                                {0.114503, 0.786281, 0.099216},
                                {-0.003882, -0.048116, 1.051998}};
// The rows of all three vision matrices sum to 1 within rounding, so greys stay as they are.
// Negative entries can push a saturated colour out of range, which asSeen clips.
constexpr Matrix kDeuteranopia = {{0.367322, 0.860646, -0.227968},
                                  {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kTritanopia = {{1.255528, -0.076749, -0.178779},
                                {-0.078411, 0.930809, 0.147602},
                                {0.004733, 0.691367, 0.303900}};

// Linear sRGB to CIE XYZ (D65), and D65's white point.
constexpr Matrix kRgbToXyz = {{0.4124564, 0.3575761, 0.1804375},
                              {0.2126729, 0.7151522, 0.0721750},
                              {0.0193339, 0.1191920, 0.9503041}};
// Equal to the row sums of kRgbToXyz, so linear (1, 1, 1) comes out as L = 100 with a and b at 0,
// within rounding.
constexpr double kWhite[3] = {0.95047, 1.0, 1.08883};

// The arrays in and out must be different ones: out[0] is written before in[0] is read for the
// next row.
void apply(const Matrix& m, const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

double linearChannel(uint8_t value) {
  const double c = value / 255.0;
  // Very dark values lie on a straight line: 10 / 255 = 0.039 is divided by 12.92, while 11 / 255
  // = 0.043 already takes the power curve.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

const char* visionName(Vision vision) {
  switch (vision) {
    case Vision::Normal: return "normal";
    case Vision::Protanopia: return "protanopia";
    case Vision::Deuteranopia: return "deuteranopia";
    case Vision::Tritanopia: return "tritanopia";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

LinearRgb linearFromSrgb(Rgba colour) {
  return {linearChannel(colour.r), linearChannel(colour.g), linearChannel(colour.b)};
}

double relativeLuminance(Rgba colour) {
  const LinearRgb c = linearFromSrgb(colour);
  return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// The caller puts the lighter colour first; nothing here swaps them. White over black gives 1.05 /
// 0.05 = 21, the other way round 1 / 21.
double contrastRatio(Rgba lighter, Rgba darker) {
  return (relativeLuminance(lighter) + 0.05) / (relativeLuminance(darker) + 0.05);
}

LinearRgb asSeen(LinearRgb colour, Vision vision) {
  const Matrix* matrix = nullptr;
  switch (vision) {
    case Vision::Normal: return colour;
    case Vision::Protanopia: matrix = &kProtanopia; break;
    case Vision::Deuteranopia: matrix = &kDeuteranopia; break;
    case Vision::Tritanopia: matrix = &kTritanopia; break;
  }
  const double in[3] = {colour.r, colour.g, colour.b};
  double out[3];
  apply(*matrix, in, out);
  // Full red under tritanopia gives 1.256 for red and -0.078 for green, which become 1 and 0.
  // Normal vision has returned before this and is not clipped.
  for (double& channel : out) channel = std::clamp(channel, 0.0, 1.0);
  return {out[0], out[1], out[2]};
}

Lab labFromLinear(LinearRgb colour) {
  const double rgb[3] = {colour.r, colour.g, colour.b};
  double xyz[3];
  apply(kRgbToXyz, rgb, xyz);
  const auto f = [](double t) {
    constexpr double kEpsilon = 216.0 / 24389;
    constexpr double kKappa = 24389.0 / 27;
    // The branches meet at kEpsilon, where kKappa * t is 8: (8 + 16) / 116 = 6 / 29, which is also
    // the cube root. Black takes the straight part, giving 16 / 116 and so L = 0.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
  };
  const double fx = f(xyz[0] / kWhite[0]);
  const double fy = f(xyz[1] / kWhite[1]);
  const double fz = f(xyz[2] / kWhite[2]);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lab labAsSeen(Rgba colour, Vision vision) {
  return labFromLinear(asSeen(linearFromSrgb(colour), vision));
}

double hueDegrees(const Lab& colour) {
  const double h = std::atan2(colour.b, colour.a) * 180 / std::numbers::pi;
  // atan2 gives -180 to 180 degrees, so -90 becomes 270. A pure grey, with a and b both 0, gets 0.
  return h < 0 ? h + 360 : h;
}

// Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula: implementation
// notes", equations 1 to 17.
double deltaE2000(const Lab& first, const Lab& second) {
  const double pow25to7 = std::pow(25.0, 7);
  const double meanC = (std::hypot(first.a, first.b) + std::hypot(second.a, second.b)) / 2;
  // Near 0.5 for greyish pairs and near 0 for strong colours, so a is stretched by up to half only
  // where chroma is low.
  const double g = 0.5 * (1 - std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + pow25to7)));
  const double a1 = (1 + g) * first.a;
  const double a2 = (1 + g) * second.a;
  const double c1 = std::hypot(a1, first.b);
  const double c2 = std::hypot(a2, second.b);
  const auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = std::atan2(b, a) * 180 / std::numbers::pi;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(first.b, a1);
  const double h2 = hue(second.b, a2);

  const double dL = second.L - first.L;
  const double dC = c2 - c1;
  double dh = 0;
  // A grey has no hue, so the hue difference stays 0 if either colour is one.
  if (c1 * c2 != 0) {
    dh = h2 - h1;
    // Takes the short way round the circle: from 350 to 10 is -340, which becomes 20.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1 * c2) * std::sin(radians(dh / 2));

  const double meanL = (first.L + second.L) / 2;
  const double meanCp = (c1 + c2) / 2;
  // If one colour is grey its hue is 0, so the sum is simply the other's hue and must not be
  // halved.
  double meanH = h1 + h2;
  if (c1 * c2 != 0) {
    if (std::abs(h1 - h2) <= 180) {
      meanH = (h1 + h2) / 2;
    } else {
      // Hues more than 180 apart are averaged across 0: 300 and 20 give (320 + 360) / 2 = 340, not
      // 160.
      meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
  }
  const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) + 0.24 * std::cos(radians(2 * meanH)) +
                   0.32 * std::cos(radians(3 * meanH + 6)) - 0.20 * std::cos(radians(4 * meanH - 63));
  const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
  const double rC = 2 * std::sqrt(std::pow(meanCp, 7) / (std::pow(meanCp, 7) + pow25to7));
  const double l50 = (meanL - 50) * (meanL - 50);
  const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  const double sC = 1 + 0.045 * meanCp;
  const double sH = 1 + 0.015 * meanCp * t;
  // Ties chroma and hue differences together, mainly for strong blues: dTheta peaks at a mean hue
  // of 275 and rC grows with chroma.
  const double rT = -std::sin(radians(2 * dTheta)) * rC;
  const double l = dL / sL, c = dC / sC, h = dH / sH;
  return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

}  // namespace zukei::test
