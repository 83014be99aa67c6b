// The palette as the class sees it: every colour the lesson draws reads on black from the
// back of the room, and the pen colours, the highlight and the overlays stay apart for
// normal and for colour-blind vision. The figures are computed from the palette itself, and
// docs/screen.md must show the same colours and contrasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "colour_science.h"
#include "image_probe.h"
#include "primitive.h"
#include "screen.h"

namespace zukei::test {
namespace {

// What the lesson draws in: the figures and labels (15), the segments to prove and the
// turned copies (9), the two overlays (13, 11), the text (7, and 15 once the hint is shown)
// and the pen, whose colours are 3 to 15 by twos.
constexpr int kPenColours[] = {3, 5, 7, 9, 11, 13, 15};
constexpr int kHighlight = 9;
constexpr int kFigure = 15;
constexpr int kOverlays[] = {13, 11};

// WCAG's enhanced contrast, for text and lines alike.
constexpr double kLeastContrast = 7;
// CIEDE2000 between any two pen colours, for normal vision and as dichromats see them.
constexpr double kPenApartNormal = 20;
constexpr double kPenApartDichromat = 9.5;
// The highlight must stand out from the figure and from both overlays it is drawn near. It
// is also light enough to hold 3 : 1 on a washed-out projector (see the washout test),
// which keeps it nearer to white and to the cyan overlay than a darker blue would be.
constexpr double kHighlightApartNormal = 25;
constexpr double kHighlightApartDichromat = 9.5;
// The two overlays show two different triangles.
constexpr double kOverlaysApartNormal = 40;

double difference(int first, int second, Vision vision) {
  return deltaE2000(labAsSeen(colour(first), vision), labAsSeen(colour(second), vision));
}

TEST(ColourScience, DeltaE2000MatchesPublishedPairs) {
  // Sharma, Wu and Dalal (2005), table 1: pairs 1, 2, 7, 18 to 21, 25 and 34.
  struct Pair {
    Lab first, second;
    double expected;
  };
  const Pair pairs[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
      {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
      {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
      {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const Pair& pair : pairs) {
    EXPECT_NEAR(deltaE2000(pair.first, pair.second), pair.expected, 1e-4) << pair.expected;
    EXPECT_NEAR(deltaE2000(pair.second, pair.first), pair.expected, 1e-4) << pair.expected;
  }
}

TEST(ColourScience, SrgbToLabAndTheSimulationsKeepKnownPoints) {
  const Lab red = labAsSeen({255, 0, 0, 255}, Vision::Normal);
  EXPECT_NEAR(red.L, 53.2408, 1e-3);
  EXPECT_NEAR(red.a, 80.0925, 1e-3);
  EXPECT_NEAR(red.b, 67.2032, 1e-3);
  EXPECT_NEAR(contrastRatio({255, 255, 255, 255}, {0, 0, 0, 255}), 21, 1e-9);
  EXPECT_NEAR(contrastRatio({255, 255, 255, 255}, {0x76, 0x76, 0x76, 255}), 4.54, 0.005);
  // Each simulation keeps white white and black black, and takes the red-green difference
  // away from protan and deutan vision but not from tritan vision.
  for (Vision vision : kVisions) {
    const Lab white = labAsSeen({255, 255, 255, 255}, vision);
    EXPECT_NEAR(white.L, 100, 0.01) << visionName(vision);
    EXPECT_NEAR(std::hypot(white.a, white.b), 0, 0.05) << visionName(vision);
    EXPECT_NEAR(labAsSeen({0, 0, 0, 255}, vision).L, 0, 1e-9) << visionName(vision);
  }
  const auto redGreen = [](Vision vision) {
    return deltaE2000(labAsSeen({0xC0, 0x60, 0x20, 255}, vision),
                      labAsSeen({0x70, 0x80, 0x20, 255}, vision));
  };
  EXPECT_GT(redGreen(Vision::Normal), 30);
  EXPECT_LT(redGreen(Vision::Protanopia), 6);
  EXPECT_LT(redGreen(Vision::Deuteranopia), 6);
  EXPECT_GT(redGreen(Vision::Tritanopia), 25);
}

TEST(Palette, EveryColourTheLessonDrawsReadsOnBlack) {
  EXPECT_EQ(colour(0), (Rgba{0, 0, 0, 255}));
  for (int index : kPenColours)  // the pen's colours hold all the others the lesson uses
    EXPECT_GE(contrastRatio(colour(index), colour(0)), kLeastContrast) << "colour " << index;
}

TEST(Palette, PenColoursStayApartForEveryVision) {
  for (Vision vision : kVisions) {
    const double least = vision == Vision::Normal ? kPenApartNormal : kPenApartDichromat;
    for (int first : kPenColours)
      for (int second : kPenColours)
        if (first < second) {
          EXPECT_GE(difference(first, second, vision), least)
              << first << " and " << second << ", " << visionName(vision);
        }
  }
}

TEST(Palette, HighlightIsABlueClearlyApartFromTheFigureAndTheOverlays) {
  const double hue = hueDegrees(labAsSeen(colour(kHighlight), Vision::Normal));
  EXPECT_GE(hue, 250);
  EXPECT_LE(hue, 310);
  for (Vision vision : kVisions) {
    const double least =
        vision == Vision::Normal ? kHighlightApartNormal : kHighlightApartDichromat;
    for (int other : {kFigure, kOverlays[0], kOverlays[1]})
      EXPECT_GE(difference(kHighlight, other, vision), least)
          << "9 and " << other << ", " << visionName(vision);
  }
  EXPECT_GE(difference(kOverlays[0], kOverlays[1], Vision::Normal), kOverlaysApartNormal);
}

TEST(Palette, AllSixteenColoursDiffer) {
  for (int first = 0; first < kPaletteSize; ++first) {
    EXPECT_EQ(colour(first).a, 255);
    if (first > 0) {
      EXPECT_GT(contrastRatio(colour(first), colour(0)), 2) << first;
    }
    for (int second = 0; second < first; ++second)
      EXPECT_GE(difference(first, second, Vision::Normal), 10) << first << " and " << second;
  }
}

// The palette table of docs/screen.md: "| # | RR GG BB | name | contrast : 1 | use |".
TEST(Palette, TheDocumentedTableShowsThePaletteAndItsContrasts) {
  std::ifstream file(ZUKEI_SCREEN_DOC_FILE);
  ASSERT_TRUE(file) << ZUKEI_SCREEN_DOC_FILE;
  std::map<int, std::string> rows;
  std::string line;
  while (std::getline(file, line)) {
    int index = 0;
    unsigned r = 0, g = 0, b = 0;
    char name[64];
    double contrast = 0;
    if (std::sscanf(line.c_str(), "| %d | %2x %2x %2x | %63[^|]| %lf : 1 |", &index, &r, &g, &b,
                    name, &contrast) != 6)
      continue;
    ASSERT_GE(index, 0);
    ASSERT_LT(index, kPaletteSize);
    EXPECT_EQ(rows.count(index), 0u) << "colour " << index << " listed twice";
    rows[index] = line;
    EXPECT_EQ((Rgba{uint8_t(r), uint8_t(g), uint8_t(b), 255}), colour(index)) << line;
    char shown[16];
    std::snprintf(shown, sizeof shown, "%.1f", contrastRatio(colour(index), colour(0)));
    EXPECT_NEAR(contrast, std::stod(shown), 1e-9) << line;
  }
  EXPECT_EQ(rows.size(), size_t(kPaletteSize));
}

// A projector in a lit room: it shows 0.85 of the picture and 0.15 of white, in linear
// light, so black becomes a grey and every contrast falls.
double washedOut(Rgba colour) { return 0.85 * relativeLuminance(colour) + 0.15; }
double washedContrast(Rgba first, Rgba second) {
  const double a = washedOut(first) + 0.05, b = washedOut(second) + 0.05;
  return std::max(a, b) / std::min(a, b);
}
constexpr double kLeastWashedContrast = 3;

// The washout table of docs/screen.md: for every surface a proof line is drawn on, its
// colour, the line's contrast against it and what lies just beside the line there, with
// the line's contrast against that, all washed out; and the line's width at 1024 x 768.
TEST(Washout, ProofLinesHoldOnAWashedOutProjector) {
  constexpr double kSmallProjector = 1.4744;  // 1024 x 768 with the key bar
  const Primitive proof{Primitive::Kind::Segment, kProofColour, {}, 0, {}};
  EXPECT_GE(segmentWidth(proof, kSmallProjector), 4);
  // A horizontal proof line over the background, the overlay of CAE, both and that of BAD.
  Screen screen;
  screen.polygon({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, 13);
  screen.segment(20, 200, 480, 200, kProofColour);
  screen.polygon({{200, 100}, {400, 100}, {400, 300}, {200, 300}}, 11);
  const Image image = composed(screen, kSmallProjector);
  struct Surface {
    const char* name;
    double x;
  };
  const Surface surfaces[] = {{"background", 50},
                              {"overlay of triangle CAE (13)", 150},
                              {"both overlays", 250},
                              {"overlay of triangle BAD (11)", 350}};
  const double centre = 200.5 * kSmallProjector / kVerticalFactor;
  // The first row wholly beyond the line's smooth edge, inside its margin.
  const int beside = int(std::ceil(centre + segmentWidth(proof, kSmallProjector) / 2 + 0.5 - 0.5));
  ASSERT_LE(beside + 0.5 - centre, segmentWidth(proof, kSmallProjector) / 2 +
                                       proofMarginWidth(kSmallProjector) - 0.5);
  std::map<std::string, std::string> expected;
  for (const Surface& surface : surfaces) {
    const int x = int(surface.x * kSmallProjector);
    const Rgba on = pixel(image, x, int(150 * kSmallProjector / kVerticalFactor));
    const Rgba next = pixel(image, x, beside);
    EXPECT_EQ(pixel(image, x, int(centre)), colour(kProofColour)) << surface.name;
    EXPECT_GE(washedContrast(colour(kProofColour), next), kLeastWashedContrast) << surface.name;
    char row[160];
    std::snprintf(row, sizeof row, "| %s | %02X %02X %02X | %.2f : 1 | %02X %02X %02X | %.2f : 1 |",
                  surface.name, on.r, on.g, on.b, washedContrast(colour(kProofColour), on), next.r,
                  next.g, next.b, washedContrast(colour(kProofColour), next));
    expected[surface.name] = row;
  }
  std::ifstream file(ZUKEI_SCREEN_DOC_FILE);
  ASSERT_TRUE(file) << ZUKEI_SCREEN_DOC_FILE;
  std::string line;
  size_t found = 0;
  while (std::getline(file, line)) {
    for (const auto& [name, row] : expected) {
      if (line.rfind("| " + name + " |", 0) != 0) continue;
      EXPECT_EQ(line, row);
      ++found;
    }
  }
  EXPECT_EQ(found, expected.size()) << "the washout table of docs/screen.md";
}

}  // namespace
}  // namespace zukei::test
