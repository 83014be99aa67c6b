#include "shape_mirror.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "display_list.h"
#include "screen.h"

namespace zukei {
namespace {

// A message: its kind; the places of the flattened part dropped since the last message
// (their count, then each); the shapes (their count, then each: its kind, colour, radius,
// points and text, numbers as the machine holds them, both ends running the same module).
// A flattened part's message gives every place from the first it adds on, a place already
// dropped as a gap (a kind of its own and nothing more), so that the copy's places are the
// list's.
enum Tag : uint8_t { kFlatFresh = 'F', kFlatAdded = 'A', kLive = 'L' };
constexpr uint8_t kGap = 0xFF;

template <class T>
void put(ShapeBytes& out, const T& value) {
  const size_t at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

void writeShape(ShapeBytes& out, const Primitive* shape) {
  if (shape == nullptr) {
    put(out, kGap);
    return;
  }
  put(out, uint8_t(shape->kind));
  put(out, int32_t(shape->colour));
  put(out, shape->radius);
  put(out, uint32_t(shape->points.size()));
  for (const WorldPoint& point : shape->points) put(out, point);
  put(out, uint32_t(shape->text.size()));
  out.insert(out.end(), shape->text.begin(), shape->text.end());
}

class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : at_(bytes), end_(bytes + size) {}
  template <class T>
  bool take(T& value) {
    if (size_t(end_ - at_) < sizeof value) return false;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  // A shape, or a gap (gap set, shape left as it was).
  bool shape(Primitive& shape, bool& gap) {
    uint8_t kind = 0;
    int32_t colour = 0;
    uint32_t points = 0;
    uint32_t text = 0;
    if (!take(kind)) return false;
    gap = kind == kGap;
    if (gap) return true;
    if (kind > uint8_t(Primitive::Kind::Text) || !take(colour) || !take(shape.radius) ||
        !take(points) || points > size_t(end_ - at_) / sizeof(WorldPoint))
      return false;
    shape.kind = Primitive::Kind(kind);
    shape.colour = colour;
    shape.points.resize(points);
    for (WorldPoint& point : shape.points) take(point);
    if (!take(text) || text > size_t(end_ - at_)) return false;
    shape.text.assign(reinterpret_cast<const char*>(at_), text);
    at_ += text;
    return true;
  }
  bool done() const { return at_ == end_; }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

// Starts a message, its shapes' count 0 until setCount().
void startMessage(ShapeBytes& message, Tag tag, const uint32_t* drops, size_t dropCount) {
  message.clear();
  put(message, uint8_t(tag));
  put(message, uint32_t(dropCount));
  for (size_t k = 0; k < dropCount; ++k) put(message, drops[k]);
  put(message, uint32_t(0));
}

void setCount(ShapeBytes& message, uint32_t count) {
  uint32_t drops = 0;
  std::memcpy(&drops, message.data() + 1, sizeof drops);
  std::memcpy(message.data() + 1 + sizeof drops * (1 + size_t(drops)), &count, sizeof count);
}

// The display unit rows of the picture, and the one a shape counts in.
constexpr size_t kRows = size_t(kWorldHeight / kVerticalFactor) + 2;

size_t rowOf(const Primitive& shape) {
  const double row = shape.points.empty() ? 0 : shape.points[0].y / kVerticalFactor;
  if (!(row > 0)) return 0;
  return std::min(size_t(row), kRows - 1);
}

// Edges in pixels (0 to extent) that cut the rows into `count` parts of about the same
// weight, every row weighing a little of itself (its background) so that rows without
// shapes are shared too; parts with no pixels are left out.
std::vector<int> cut(std::vector<double> weight, double scale, int extent, int count) {
  double total = 0;
  for (const double each : weight) total += each;
  const double base = total / double(weight.size()) / 4 + 1;
  for (double& each : weight) each += base;
  total += base * double(weight.size());
  std::vector<int> edges{0};
  double sum = 0;
  size_t unit = 0;
  for (int part = 1; part < count; ++part) {
    const double wanted = total * part / count;
    while (unit < weight.size() && sum + weight[unit] <= wanted) sum += weight[unit++];
    edges.push_back(std::clamp(int(std::lround(double(unit) * scale)), edges.back(), extent));
  }
  edges.push_back(extent);
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

}  // namespace

void ShapeFeed::count(const Primitive& shape) {
  if (rows_.empty()) rows_.assign(kRows, 0);
  ++rows_[rowOf(shape)];
}

bool ShapeFeed::flatMessage(const Screen& screen, ShapeBytes& message) {
  const DisplayList& list = screen.displayList();
  const size_t places = list.flatPlaces();
  const std::vector<uint32_t>& dropped = list.flatDropped();
  const bool fresh = !started_ || list.flatRevision() != revision_ || places < sent_ ||
                     dropped.size() < dropsSent_;
  if (!fresh && places == sent_ && dropped.size() == dropsSent_) return false;
  const bool held = sent_ > 0 || !started_;
  started_ = true;
  revision_ = list.flatRevision();
  if (fresh) {
    rows_.clear();
    sent_ = 0;
    dropsSent_ = dropped.size();
    // Copies that hold nothing need no message that they hold nothing.
    if (places == 0 && !held) return false;
  }
  // The drops among the places the copies hold (those of new places come as gaps).
  std::vector<uint32_t> drops;
  for (size_t k = dropsSent_; k < dropped.size(); ++k)
    if (dropped[k] < sent_) drops.push_back(dropped[k]);
  dropsSent_ = dropped.size();
  startMessage(message, fresh ? kFlatFresh : kFlatAdded, drops.data(), drops.size());
  for (size_t place = sent_; place < places; ++place) {
    const Primitive* shape = list.atPlace(place);
    writeShape(message, shape);
    if (shape != nullptr) count(*shape);
  }
  setCount(message, uint32_t(places - sent_));
  sent_ = places;
  return true;
}

void ShapeFeed::writeLive(const Screen& screen, ShapeBytes& message) {
  const DisplayList& list = screen.displayList();
  startMessage(message, kLive, nullptr, 0);
  uint32_t shapes = 0;
  for (size_t place = list.flatPlaces(); place < list.places(); ++place) {
    const Primitive* shape = list.atPlace(place);
    if (shape == nullptr) continue;
    writeShape(message, shape);
    ++shapes;
  }
  setCount(message, shapes);
}

std::vector<PixelRect> ShapeFeed::bands(const Screen& screen, double scale, int width,
                                        int height, int count) const {
  std::vector<double> rows(kRows, 0);
  for (size_t row = 0; row < rows_.size(); ++row) rows[row] = rows_[row];
  const DisplayList& list = screen.displayList();
  for (size_t place = list.flatPlaces(); place < list.places(); ++place)
    if (const Primitive* shape = list.atPlace(place)) rows[rowOf(*shape)] += 1;
  const std::vector<int> edges = cut(std::move(rows), scale, height, count);
  std::vector<PixelRect> bands;
  for (size_t k = 0; k + 1 < edges.size(); ++k) bands.push_back({0, edges[k], width, edges[k + 1]});
  return bands;
}

namespace {

// The reach of a place no shape holds: it meets no band.
constexpr float kFar = 1e30f;

}  // namespace

bool ShapeMirror::take(const uint8_t* bytes, size_t size, bool flat) {
  Reader reader(bytes, size);
  uint8_t tag = 0;
  uint32_t dropCount = 0;
  if (!reader.take(tag) || (flat ? tag != kFlatFresh && tag != kFlatAdded : tag != kLive) ||
      !reader.take(dropCount) || dropCount > size / sizeof(uint32_t))
    return false;
  std::vector<Primitive>& shapes = flat ? flat_ : live_;
  std::vector<Reach>& reaches = flat ? flatReaches_ : liveReaches_;
  std::vector<uint32_t>& circles = flat ? flatCircles_ : liveCircles_;
  if (tag != kFlatAdded) {
    shapes.clear();
    reaches.clear();
    circles.clear();
    // The live part's geometries are numbered again with each band.
    if (tag == kFlatFresh) geometries_.clear();
  }
  for (uint32_t k = 0; k < dropCount; ++k) {
    uint32_t place = 0;
    if (!reader.take(place) || place >= reaches.size()) return false;
    reaches[place] = {kFar, kFar, -kFar, -kFar};
  }
  uint32_t count = 0;
  if (!reader.take(count)) return false;
  for (uint32_t k = 0; k < count; ++k) {
    Primitive shape;
    bool gap = false;
    if (!reader.shape(shape, gap)) return false;
    Reach reach{kFar, kFar, -kFar, -kFar};
    uint32_t circle = DisplayList::CircleGeometries::kOther;
    if (!gap) {
      const Rect<double> extent =
          shapeReach(shape, shape.proofLine() ? kProofLineReach : kHidingReach);
      reach = {float(extent.left), float(extent.top), float(extent.right), float(extent.bottom)};
      if (shape.kind == Primitive::Kind::Circle && !shape.points.empty())
        circle = geometries_.number(shape);
    }
    shapes.push_back(std::move(shape));
    reaches.push_back(reach);
    circles.push_back(circle);
  }
  return reader.done();
}

bool ShapeMirror::takeFlat(const uint8_t* bytes, size_t size) {
  if (take(bytes, size, true)) return true;
  clear();
  return false;
}

bool ShapeMirror::takeLive(const uint8_t* bytes, size_t size) {
  if (take(bytes, size, false)) return true;
  clear();
  return false;
}

void ShapeMirror::clear() {
  flat_.clear();
  live_.clear();
  flatReaches_.clear();
  liveReaches_.clear();
  flatCircles_.clear();
  liveCircles_.clear();
  geometries_.clear();
}

void ShapeMirror::inBand(double scale, const PixelRect& band, ShapesInBand& shapes) const {
  // As drawRegion's around(): the band a pixel wider, in display units, and a little more
  // for the reach's rounding to a float (a shape more is only clipped away).
  constexpr double kRounding = 1.0 / 1024;
  const Reach region{float((band.left - 1) / scale - kRounding), float((band.top - 1) / scale - kRounding),
                     float((band.right + 1) / scale + kRounding),
                     float((band.bottom + 1) / scale + kRounding)};
  shapes.shapes.clear();
  shapes.circles.clear();
  shapes.table = &geometries_;
  const auto add = [&](const std::vector<Primitive>& list, const std::vector<Reach>& reaches,
                       const std::vector<uint32_t>& circles) {
    for (size_t k = 0; k < list.size(); ++k) {
      const Reach& reach = reaches[k];
      if (reach.bottom < region.top || reach.top > region.bottom || reach.right < region.left ||
          reach.left > region.right)
        continue;
      shapes.shapes.push_back(&list[k]);
      shapes.circles.push_back(circles[k]);
    }
  };
  add(flat_, flatReaches_, flatCircles_);
  add(live_, liveReaches_, liveCircles_);
}

}  // namespace zukei
