#include "key_bar_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "key_bar_table.h"
#include "screen.h"
#include "text_encoding.h"

namespace zukei {
namespace {

using M = KeyBarMetrics;

// The bar's contents in bar units, before they are put on pixels; its boxes are measured
// from the top-left corner of the bar's panel.
struct BarPlan {
  double thickness = 0;  // across its side: a column's width, a row's height
  double length = 0;     // along it: the height a column needs, the width a row has
  Rect<double> handle;
  std::vector<Rect<double>> buttons;
};

// The width of a text of full-width characters em units across, its widest line.
double textWidth(std::string_view text, double em) {
  double widest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line(text.substr(start, end - start));
    widest = std::max(widest, textColumns(line) * em / 2);
    start = end + 1;
  }
  return widest;
}

double naturalWidth(const KeyBarButton& button) {
  const double padding = 2 * M::kButtonPadding;
  const double labelEm = keyBarLabelEm(button.label);
  const double indicator = keyBarHasIndicator(button) ? M::kIndicatorEm * labelEm : 0;
  double width = std::max({M::kTarget, textWidth(button.label, labelEm) + indicator + padding,
                           textWidth(keyBarSmallLine(button), M::kKeyNameEm) + padding});
  if (button.action == KeyBarAction::ConfirmedKey)
    width = std::max(width, textWidth(button.question, M::kConfirmEm) + padding);
  // Room for where a lesson of up to 99 steps stands; a longer one's is drawn smaller.
  if (button.shows == KeyBarShows::StepPosition)
    width = std::max(width, textWidth(keyBarStepPosition({88, 88}), M::kKeyNameEm) + padding);
  // ... and for the class room's state, up to 99 boards handed in.
  if (button.shows == KeyBarShows::Room || button.shows == KeyBarShows::HandInCount)
    width = std::max(width, textWidth(keyBarWidestClassLine(button), M::kKeyNameEm) + padding);
  return width;
}

std::vector<double> naturalWidths(bool teaching) {
  std::vector<double> widths;
  for (const KeyBarButton& button : keyBarButtons(teaching)) widths.push_back(naturalWidth(button));
  return widths;
}

// The runs of buttons of one group, in table order: [first, last).
struct GroupRun {
  size_t first;
  size_t last;
};

std::vector<GroupRun> groupRuns(bool teaching) {
  const auto buttons = keyBarButtons(teaching);
  std::vector<GroupRun> runs;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (runs.empty() || buttons[i].group != buttons[runs.back().first].group) {
      runs.push_back({i, i + 1});
    } else {
      runs.back().last = i + 1;
    }
  }
  return runs;
}

// One line of buttons, stretched to fill `width` from x: every button gets the same share
// of what the line has to spare. gapBefore[i] is the gap in front of the line's i-th button.
void stretchLine(const std::vector<size_t>& line, const std::vector<double>& gapBefore,
                 const std::vector<double>& natural, double x, double y, double width,
                 std::vector<Rect<double>>& boxes) {
  if (line.empty()) return;
  double used = 0;
  for (size_t i = 0; i < line.size(); ++i) used += natural[line[i]] + (i ? gapBefore[i] : 0);
  const double extra = std::max(0.0, (width - used) / double(line.size()));
  for (size_t i = 0; i < line.size(); ++i) {
    if (i) x += gapBefore[i];
    const double buttonWidth = natural[line[i]] + extra;
    boxes[line[i]] = Rect<double>::sized(x, y, buttonWidth, M::kTarget);
    x += buttonWidth;
  }
}

// A column: the handle alone on the first line, at the outer corner; then each group on
// lines of its own, as many buttons to a line as fit `perLine` of the widest.
BarPlan columnPlan(int perLine, bool teaching) {
  const std::vector<double> natural = naturalWidths(teaching);
  const double widest = *std::max_element(natural.begin(), natural.end());
  const double inner = perLine * widest + (perLine - 1) * M::kGap;
  BarPlan plan;
  plan.thickness = inner + 2 * M::kEdge;
  plan.buttons.resize(natural.size());
  plan.handle =
      Rect<double>::sized(M::kEdge + inner - M::kTarget, M::kEdge, M::kTarget, M::kTarget);
  double y = M::kEdge + M::kTarget + M::kGroupGap;
  const std::vector<GroupRun> runs = groupRuns(teaching);
  for (size_t g = 0; g < runs.size(); ++g) {
    std::vector<size_t> line;
    std::vector<double> gaps;
    double used = 0;
    for (size_t i = runs[g].first; i < runs[g].last; ++i) {
      if (!line.empty() && used + M::kGap + natural[i] > inner) {
        stretchLine(line, gaps, natural, M::kEdge, y, inner, plan.buttons);
        y += M::kTarget + M::kGap;
        line.clear();
        gaps.clear();
        used = 0;
      }
      used += (line.empty() ? 0 : M::kGap) + natural[i];
      gaps.push_back(line.empty() ? 0 : M::kGap);
      line.push_back(i);
    }
    stretchLine(line, gaps, natural, M::kEdge, y, inner, plan.buttons);
    y += M::kTarget + (g + 1 < runs.size() ? M::kGroupGap : 0);
  }
  plan.length = y + M::kEdge;
  return plan;
}

// The best way to put the groups, whole, on `lines` lines no wider than `inner`: the one
// whose widest line is narrowest, so the lines come out alike. Gives, for each line, the
// index of its first group; empty when the groups do not go on so few lines.
std::vector<size_t> balancedBreaks(const std::vector<double>& groupWidths, size_t lines,
                                   double inner) {
  std::vector<size_t> best;
  double bestWidest = 0;
  std::vector<size_t> starts{0};
  // Tries every line start for the lines after the first, in order.
  const auto search = [&](const auto& self, size_t nextGroup, double widest) -> void {
    const size_t groups = groupWidths.size();
    if (starts.size() == lines) {
      double width = 0;
      for (size_t g = starts.back(); g < groups; ++g)
        width += groupWidths[g] + (g > starts.back() ? M::kGroupGap : 0);
      widest = std::max(widest, width);
      if (width <= inner && (best.empty() || widest < bestWidest)) {
        best = starts;
        bestWidest = widest;
      }
      return;
    }
    double width = 0;
    for (size_t end = nextGroup; end < groups; ++end) {
      width += groupWidths[end] + (end > nextGroup ? M::kGroupGap : 0);
      if (width > inner) break;
      starts.push_back(end + 1);
      if (end + 1 < groups) self(self, end + 1, std::max(widest, width));
      starts.pop_back();
    }
  };
  search(search, 0, 0);
  return best;
}

// A row `length` units long: the handle at the left, at the outer corner; the groups after
// it on as few lines as hold them, each group kept on one line when it fits one and the
// lines as alike in width as the groups allow.
BarPlan rowPlan(double length, bool teaching) {
  const std::vector<double> natural = naturalWidths(teaching);
  const double left = M::kEdge + M::kTarget + M::kGroupGap;
  const double inner = std::max(M::kTarget, length - left - M::kEdge);
  const std::vector<GroupRun> runs = groupRuns(teaching);
  std::vector<double> groupWidths;
  for (const GroupRun& run : runs) {
    double width = 0;
    for (size_t i = run.first; i < run.last; ++i) width += natural[i] + (i > run.first ? M::kGap : 0);
    groupWidths.push_back(width);
  }

  // First as many groups on each line as fit, a group too long for any line split.
  std::vector<std::vector<size_t>> lines(1);
  std::vector<std::vector<double>> gaps(1);
  double used = 0;
  const auto newLine = [&] {
    lines.emplace_back();
    gaps.emplace_back();
    used = 0;
  };
  const auto place = [&](size_t i, double gap) {
    if (!lines.back().empty() && used + gap + natural[i] > inner) newLine();
    const double before = lines.back().empty() ? 0 : gap;
    used += before + natural[i];
    lines.back().push_back(i);
    gaps.back().push_back(before);
  };
  for (size_t g = 0; g < runs.size(); ++g) {
    if (!lines.back().empty() && groupWidths[g] <= inner &&
        used + M::kGroupGap + groupWidths[g] > inner)
      newLine();
    for (size_t i = runs[g].first; i < runs[g].last; ++i)
      place(i, i > runs[g].first ? M::kGap : M::kGroupGap);
  }
  // Then the same number of lines, evened out.
  const std::vector<size_t> starts = balancedBreaks(groupWidths, lines.size(), inner);
  if (!starts.empty()) {
    lines.assign(starts.size(), {});
    gaps.assign(starts.size(), {});
    for (size_t l = 0; l < starts.size(); ++l) {
      const size_t end = l + 1 < starts.size() ? starts[l + 1] : runs.size();
      for (size_t g = starts[l]; g < end; ++g) {
        for (size_t i = runs[g].first; i < runs[g].last; ++i) {
          gaps[l].push_back(lines[l].empty() ? 0 : (i > runs[g].first ? M::kGap : M::kGroupGap));
          lines[l].push_back(i);
        }
      }
    }
  }

  BarPlan plan;
  plan.buttons.resize(natural.size());
  for (size_t l = 0; l < lines.size(); ++l)
    stretchLine(lines[l], gaps[l], natural, left, M::kEdge + double(l) * (M::kTarget + M::kGap),
                inner, plan.buttons);
  const double count = double(lines.size());
  plan.thickness = count * M::kTarget + (count - 1) * M::kGap + 2 * M::kEdge;
  plan.length = length;
  plan.handle =
      Rect<double>::sized(M::kEdge, plan.thickness - M::kEdge - M::kTarget, M::kTarget, M::kTarget);
  return plan;
}

// A bar put away: the handle alone, at the corner where the shown bar keeps it.
BarPlan hiddenPlan() {
  BarPlan plan;
  plan.thickness = M::kTarget + 2 * M::kEdge;
  plan.length = plan.thickness;
  plan.handle = Rect<double>::sized(M::kEdge, M::kEdge, M::kTarget, M::kTarget);
  return plan;
}

double startingUnit(int width, int height, double density) {
  const double shortSide = std::min(width, height) / density;
  return density * std::clamp(shortSide / M::kShortSideForUnit, 1.0, M::kLargestUnit);
}

int pixels(double units, double unit) { return int(std::lround(units * unit)); }

// The bar's plan and unit for a side: the largest unit, from the starting one down, at which
// the bar fits the output (a column within its height, a row within half of it). On an
// output too small for that even at the smallest unit, the unit shrinks on until every
// button lies on the output, however small, as long as a button keeps a pixel: only an
// output a few pixels across has buttons off it.
struct SidePlan {
  BarPlan plan;
  double unit = 1;
};

// A unit at which a button is still a pixel high.
bool tooSmall(double unit) { return !(unit * M::kTarget * 0.9 >= 1); }

// Whether every box of the plan lies on an output of width x height at unit.
bool onOutput(const BarPlan& plan, KeyBarSide side, int width, int height, double unit) {
  if (side == KeyBarSide::Right)
    return pixels(plan.thickness, unit) <= width && pixels(plan.length, unit) <= height;
  if (pixels(plan.thickness, unit) > height) return false;
  for (const Rect<double>& box : plan.buttons)
    if (pixels(box.right, unit) > width) return false;
  return true;
}

SidePlan fitColumn(int width, int height, double startUnit, double density, bool teaching) {
  SidePlan fitted;
  for (double unit = startUnit;; unit *= 0.9) {
    const bool smallest = unit * 0.9 < M::kSmallestUnit * density;
    for (int perLine = 2; perLine <= 3; ++perLine) {
      BarPlan plan = columnPlan(perLine, teaching);
      const bool last = smallest && perLine == 3;
      if (pixels(plan.length, unit) <= height ||
          (last && (onOutput(plan, KeyBarSide::Right, width, height, unit) || tooSmall(unit)))) {
        fitted.plan = std::move(plan);
        fitted.unit = unit;
        return fitted;
      }
    }
  }
}

SidePlan fitRow(int width, int height, double startUnit, double density, bool teaching) {
  SidePlan fitted;
  for (double unit = startUnit;; unit *= 0.9) {
    const bool smallest = unit * 0.9 < M::kSmallestUnit * density;
    BarPlan plan = rowPlan(width / unit, teaching);
    if (pixels(plan.thickness, unit) * 2 <= height ||
        (smallest && (onOutput(plan, KeyBarSide::Bottom, width, height, unit) || tooSmall(unit)))) {
      fitted.plan = std::move(plan);
      fitted.unit = unit;
      return fitted;
    }
  }
}

// A row below a picture that the output's width bounds (a portrait screen) grows, up to
// twice its size, into the room the picture leaves, so that no wide black band is left
// and the buttons grow larger for the fingers.
SidePlan growRow(const SidePlan& row, int width, int height, bool teaching) {
  const double pictureHeight = Screen::imageHeight(largestScale(width, height));
  SidePlan grown = row;
  for (double unit = row.unit * 1.1; unit <= row.unit * 2 + 1e-9; unit *= 1.1) {
    BarPlan plan = rowPlan(width / unit, teaching);
    if (pixels(plan.thickness, unit) + pictureHeight > height) break;
    grown.plan = std::move(plan);
    grown.unit = unit;
  }
  return grown;
}

// The bar's place on the output: along the output's outer edge on its side.
PixelRect barBox(KeyBarSide side, int width, int height, int thickness) {
  if (side == KeyBarSide::Right)
    return PixelRect::sized(std::max(0, width - thickness), 0, std::min(width, thickness), height);
  if (side == KeyBarSide::Left) return PixelRect::sized(0, 0, std::min(width, thickness), height);
  return PixelRect::sized(0, std::max(0, height - thickness), width, std::min(height, thickness));
}

// A box of a plan on pixels. Across the bar it is measured from the output's outer edge, so
// the handle stands on the same pixels whether the bar is shown or put away.
PixelRect toPixels(const Rect<double>& box, KeyBarSide side, int width, int height,
                   double thickness, double unit) {
  if (side == KeyBarSide::Left) {
    // A column at the left is the right one moved over: the same lines, from the left edge.
    return {pixels(box.left, unit), pixels(box.top, unit), pixels(box.right, unit),
            pixels(box.bottom, unit)};
  }
  if (side == KeyBarSide::Right) {
    return {width - pixels(thickness - box.left, unit), pixels(box.top, unit),
            width - pixels(thickness - box.right, unit), pixels(box.bottom, unit)};
  }
  return {pixels(box.left, unit), height - pixels(thickness - box.top, unit),
          pixels(box.right, unit), height - pixels(thickness - box.bottom, unit)};
}

void placeBar(FrameLayout& layout, const BarPlan& plan) {
  const int thickness = pixels(plan.thickness, layout.unit);
  layout.bar = barBox(layout.side, layout.width, layout.height, thickness);
  const auto onPixels = [&](const Rect<double>& box) {
    return toPixels(box, layout.side, layout.width, layout.height, plan.thickness, layout.unit);
  };
  Rect<double> handle = plan.handle;
  // The handle stands at the outer corner: for a column at the left, its left end.
  if (layout.side == KeyBarSide::Left)
    handle = Rect<double>::sized(plan.thickness - handle.left - handle.width(), handle.top,
                                 handle.width(), handle.height());
  layout.handle = onPixels(handle);
  layout.buttons.clear();
  if (layout.visibility == KeyBarVisibility::Shown) {
    for (const Rect<double>& box : plan.buttons) layout.buttons.push_back(onPixels(box));
  }
}

// Lays the bar along its side and the picture in the rest of the output.
FrameLayout place(int width, int height, double density, KeyBarVisibility visibility,
                  KeyBarSide side, const SidePlan& fitted) {
  FrameLayout layout;
  layout.width = width;
  layout.height = height;
  layout.density = density;
  layout.visibility = visibility;
  layout.side = side;
  layout.unit = fitted.unit;
  placeBar(layout, visibility == KeyBarVisibility::Shown ? fitted.plan : hiddenPlan());
  Viewport& picture = layout.picture;
  if (side == KeyBarSide::Right) {
    picture.scale = largestScale(std::max(1, layout.bar.left), height);
  } else if (side == KeyBarSide::Left) {
    picture.scale = largestScale(std::max(1, width - layout.bar.width()), height);
  } else {
    picture.scale = largestScale(width, std::max(1, layout.bar.top));
  }
  const int pictureWidth = Screen::imageWidth(picture.scale);
  const int pictureHeight = Screen::imageHeight(picture.scale);
  // Centred on the output when there is room beside the bar, else pushed away from it.
  int x = std::max(0, (width - pictureWidth) / 2);
  int y = std::max(0, (height - pictureHeight) / 2);
  if (side == KeyBarSide::Right) {
    x = std::max(0, std::min(x, layout.bar.left - pictureWidth));
  } else if (side == KeyBarSide::Left) {
    x = std::min(std::max(x, layout.bar.width()), std::max(0, width - pictureWidth));
  } else {
    // Above a row: in the middle of the room the bar leaves, so no band stays on top.
    y = std::max(0, (layout.bar.top - pictureHeight) / 2);
  }
  picture.area = PixelRect::sized(x, y, pictureWidth, pictureHeight);
  return layout;
}

}  // namespace

std::string keyBarSmallLine(const KeyBarButton& button) {
  if (button.detail.empty()) return std::string(button.keyName);
  return std::string(button.detail) + " " + std::string(button.keyName);
}

bool keyBarHasIndicator(const KeyBarButton& button) {
  return button.shows == KeyBarShows::PenColour || button.shows == KeyBarShows::PenSize;
}

double keyBarLabelEm(std::string_view label) {
  char32_t first = 0;
  const size_t length = decodeUtf8(label, 0, first);
  return length > 0 && length == label.size() ? M::kSymbolEm : M::kLabelEm;
}

FrameLayout layoutFrame(int width, int height, double density, KeyBarVisibility visibility,
                        KeyBarPlace where, bool teaching) {
  width = std::max(1, width);
  height = std::max(1, height);
  density = density > 0 ? density : 1;
  if (visibility == KeyBarVisibility::Absent) {
    FrameLayout layout;
    layout.width = width;
    layout.height = height;
    layout.density = density;
    layout.picture = fitPicture(width, height);
    return layout;
  }
  const double unit = startingUnit(width, height, density);
  const SidePlan column = fitColumn(width, height, unit, density, teaching);
  const SidePlan row = fitRow(width, height, unit, density, teaching);
  // The side that costs the picture least; on a tie the one the output's shape has to spare.
  const double columnScale =
      largestScale(std::max(1, width - pixels(column.plan.thickness, column.unit)), height);
  const double rowScale =
      largestScale(width, std::max(1, height - pixels(row.plan.thickness, row.unit)));
  const bool wide = double(width) / height >= double(kWorldWidth) * kVerticalFactor / kWorldHeight;
  switch (where) {
    case KeyBarPlace::Left: return place(width, height, density, visibility, KeyBarSide::Left, column);
    case KeyBarPlace::Right: return place(width, height, density, visibility, KeyBarSide::Right, column);
    case KeyBarPlace::Bottom:
      return place(width, height, density, visibility, KeyBarSide::Bottom,
                   growRow(row, width, height, teaching));
    case KeyBarPlace::Auto: break;
  }
  const bool right = columnScale > rowScale || (columnScale == rowScale && wide);
  if (right) return place(width, height, density, visibility, KeyBarSide::Right, column);
  return place(width, height, density, visibility, KeyBarSide::Bottom,
               growRow(row, width, height, teaching));
}

KeyBarPlace defaultKeyBarPlace(bool touch, int width, double density) {
  const double cssWidth = width / (density > 0 ? density : 1);
  return touch && cssWidth >= kLargeTouchWidth ? KeyBarPlace::Bottom : KeyBarPlace::Auto;
}

namespace {

struct PlaceName {
  KeyBarPlace place;
  std::string_view name;
};

constexpr PlaceName kPlaceNames[] = {
    {KeyBarPlace::Auto, "auto"},
    {KeyBarPlace::Left, "left"},
    {KeyBarPlace::Right, "right"},
    {KeyBarPlace::Bottom, "bottom"},
};

}  // namespace

std::string_view keyBarPlaceName(KeyBarPlace place) {
  for (const PlaceName& row : kPlaceNames)
    if (row.place == place) return row.name;
  return "auto";
}

KeyBarPlace keyBarPlaceNamed(std::string_view name) {
  for (const PlaceName& row : kPlaceNames)
    if (row.name == name) return row.place;
  return KeyBarPlace::Auto;
}

KeyBarPlace keyBarPlaceAt(const FrameLayout& layout, double x, double y) {
  const double toLeft = x;
  const double toRight = layout.width - x;
  const double toBottom = layout.height - y;
  if (toBottom <= toLeft && toBottom <= toRight) return KeyBarPlace::Bottom;
  return toLeft < toRight ? KeyBarPlace::Left : KeyBarPlace::Right;
}

FrameLayout layoutFrameAtScale(double scale, double density, KeyBarVisibility visibility,
                               bool teaching) {
  density = density > 0 ? density : 1;
  const int pictureWidth = Screen::imageWidth(scale);
  const int height = Screen::imageHeight(scale);
  FrameLayout layout;
  layout.density = density;
  layout.visibility = visibility;
  layout.height = height;
  layout.width = pictureWidth;
  layout.picture = {{0, 0, pictureWidth, height}, scale};
  if (visibility == KeyBarVisibility::Absent) return layout;
  // The output is wider than high, so its height alone sets the unit.
  // (Its width is the picture's and the bar's together: only its height limits the bar.)
  const SidePlan column = fitColumn(std::numeric_limits<int>::max(), height,
                                    startingUnit(height, height, density), density, teaching);
  const BarPlan plan = visibility == KeyBarVisibility::Shown ? column.plan : hiddenPlan();
  layout.unit = column.unit;
  layout.side = KeyBarSide::Right;
  layout.width = pictureWidth + pixels(plan.thickness, column.unit);
  placeBar(layout, plan);
  return layout;
}

FrameTarget hitTest(const FrameLayout& layout, double x, double y) {
  if (layout.visibility == KeyBarVisibility::Absent) return {};
  if (layout.handle.contains(x, y)) return {FrameTarget::Kind::Handle, -1};
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    if (layout.buttons[i].contains(x, y)) return {FrameTarget::Kind::Button, int(i)};
  }
  if (layout.bar.contains(x, y)) return {FrameTarget::Kind::Bar, -1};
  return {};
}

}  // namespace zukei
