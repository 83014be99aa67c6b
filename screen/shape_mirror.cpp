#include "shape_mirror.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "display_list.h"
#include "screen.h"

namespace zukei {
namespace {

// A message: its kind, the number of shapes, the shapes. A shape: its kind, colour, radius,
// points and text, numbers as the machine holds them (both ends run the same module).
enum Tag : uint8_t { kFlatFresh = 'F', kFlatAdded = 'A', kLive = 'L' };

template <class T>
void put(ShapeBytes& out, const T& value) {
  const size_t at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

void writeShape(ShapeBytes& out, const Primitive& shape) {
  put(out, uint8_t(shape.kind));
  put(out, int32_t(shape.colour));
  put(out, shape.radius);
  put(out, uint32_t(shape.points.size()));
  for (const WorldPoint& point : shape.points) put(out, point);
  put(out, uint32_t(shape.text.size()));
  out.insert(out.end(), shape.text.begin(), shape.text.end());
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
  bool shape(Primitive& shape) {
    uint8_t kind = 0;
    int32_t colour = 0;
    uint32_t points = 0;
    uint32_t text = 0;
    if (!take(kind) || kind > uint8_t(Primitive::Kind::Text) || !take(colour) ||
        !take(shape.radius) || !take(points) || points > size_t(end_ - at_) / sizeof(WorldPoint))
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

void startMessage(ShapeBytes& message, Tag tag) {
  message.clear();
  put(message, uint8_t(tag));
  put(message, uint32_t(0));
}

void setCount(ShapeBytes& message, uint32_t count) {
  std::memcpy(message.data() + 1, &count, sizeof count);
}

// Reads a message of one of the tags into shapes (appended), false for any other bytes.
bool readShapes(const uint8_t* bytes, size_t size, std::initializer_list<Tag> tags, Tag& tag,
                std::vector<Primitive>& shapes, std::vector<Primitive>* freshInto) {
  Reader reader(bytes, size);
  uint8_t kind = 0;
  uint32_t count = 0;
  if (!reader.take(kind) || std::find(tags.begin(), tags.end(), Tag(kind)) == tags.end() ||
      !reader.take(count))
    return false;
  tag = Tag(kind);
  if (tag == kFlatFresh && freshInto != nullptr) freshInto->clear();
  for (uint32_t k = 0; k < count; ++k) {
    Primitive shape;
    if (!reader.shape(shape)) return false;
    shapes.push_back(std::move(shape));
  }
  return reader.done();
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
  const bool fresh = !started_ || list.flatRevision() != revision_ || places < sent_;
  if (!fresh && places == sent_) return false;
  const bool held = sent_ > 0 || !started_;
  started_ = true;
  revision_ = list.flatRevision();
  if (fresh) {
    rows_.clear();
    sent_ = 0;
    // Copies that hold nothing need no message that they hold nothing.
    if (places == 0 && !held) return false;
  }
  startMessage(message, fresh ? kFlatFresh : kFlatAdded);
  uint32_t shapes = 0;
  for (size_t place = sent_; place < places; ++place) {
    const Primitive* shape = list.atPlace(place);
    if (shape == nullptr) continue;
    writeShape(message, *shape);
    count(*shape);
    ++shapes;
  }
  setCount(message, shapes);
  sent_ = places;
  return true;
}

void ShapeFeed::writeLive(const Screen& screen, ShapeBytes& message) {
  const DisplayList& list = screen.displayList();
  startMessage(message, kLive);
  uint32_t shapes = 0;
  for (size_t place = list.flatPlaces(); place < list.places(); ++place) {
    const Primitive* shape = list.atPlace(place);
    if (shape == nullptr) continue;
    writeShape(message, *shape);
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

void ShapeMirror::addReaches(const std::vector<Primitive>& shapes, std::vector<Reach>& reaches) {
  for (size_t k = reaches.size(); k < shapes.size(); ++k) {
    const Primitive& shape = shapes[k];
    const Rect<double> reach =
        shapeReach(shape, shape.proofLine() ? kProofLineReach : kHidingReach);
    reaches.push_back({float(reach.left), float(reach.top), float(reach.right), float(reach.bottom)});
  }
}

bool ShapeMirror::takeFlat(const uint8_t* bytes, size_t size) {
  Tag tag;
  if (readShapes(bytes, size, {kFlatFresh, kFlatAdded}, tag, flat_, &flat_)) {
    if (tag == kFlatFresh) flatReaches_.clear();
    addReaches(flat_, flatReaches_);
    return true;
  }
  flat_.clear();
  live_.clear();
  flatReaches_.clear();
  liveReaches_.clear();
  return false;
}

bool ShapeMirror::takeLive(const uint8_t* bytes, size_t size) {
  Tag tag;
  live_.clear();
  liveReaches_.clear();
  if (readShapes(bytes, size, {kLive}, tag, live_, nullptr)) {
    addReaches(live_, liveReaches_);
    return true;
  }
  flat_.clear();
  flatReaches_.clear();
  return false;
}

void ShapeMirror::inBand(double scale, const PixelRect& band, ShapesInBand& shapes) const {
  // As drawRegion's around(): the band a pixel wider, in display units, and a little more
  // for the reach's rounding to a float (a shape more is only clipped away).
  constexpr double kRounding = 1.0 / 1024;
  const Reach region{float((band.left - 1) / scale - kRounding), float((band.top - 1) / scale - kRounding),
                     float((band.right + 1) / scale + kRounding),
                     float((band.bottom + 1) / scale + kRounding)};
  shapes.shapes.clear();
  const auto add = [&](const std::vector<Primitive>& list, const std::vector<Reach>& reaches) {
    for (size_t k = 0; k < list.size(); ++k) {
      const Reach& reach = reaches[k];
      if (!(reach.bottom < region.top || reach.top > region.bottom || reach.right < region.left ||
            reach.left > region.right))
        shapes.shapes.push_back(&list[k]);
    }
  };
  add(flat_, flatReaches_);
  add(live_, liveReaches_);
}

}  // namespace zukei
