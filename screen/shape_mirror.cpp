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

constexpr size_t kRows = size_t(kWorldHeight / kVerticalFactor) + 2;

size_t rowOf(const Primitive& shape) {
  if (shape.points.empty()) return 0;
  const double row = shape.points[0].y / kVerticalFactor;
  if (!(row > 0)) return 0;
  return std::min(size_t(row), kRows - 1);
}

}  // namespace

void ShapeFeed::count(const Primitive& shape, int weight) {
  if (rows_.empty()) rows_.assign(kRows, 0);
  rows_[rowOf(shape)] += uint32_t(weight);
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
    count(*shape, 1);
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

std::vector<int> ShapeFeed::bandEdges(const Screen& screen, double scale, int height,
                                      int bands) const {
  std::vector<double> weight(kRows, 0);
  double total = 0;
  for (size_t row = 0; row < rows_.size(); ++row) weight[row] = rows_[row];
  const DisplayList& list = screen.displayList();
  for (size_t place = list.flatPlaces(); place < list.places(); ++place)
    if (const Primitive* shape = list.atPlace(place)) weight[rowOf(*shape)] += 1;
  for (const double each : weight) total += each;
  // Every row costs a little of itself (its background), so that rows without shapes are
  // shared too.
  const double base = total / double(kRows) / 4 + 1;
  for (double& each : weight) each += base;
  total += base * double(kRows);
  std::vector<int> edges{0};
  double sum = 0;
  size_t row = 0;
  for (int band = 1; band < bands; ++band) {
    const double wanted = total * band / bands;
    while (row < kRows && sum + weight[row] <= wanted) sum += weight[row++];
    const int edge = int(std::lround(double(row) * scale));
    edges.push_back(std::clamp(edge, edges.back(), height));
  }
  edges.push_back(height);
  // Bands with no rows are left out.
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

void ShapeMirror::addRows(const std::vector<Primitive>& shapes, std::vector<Rows>& rows) {
  for (size_t k = rows.size(); k < shapes.size(); ++k) {
    const Primitive& shape = shapes[k];
    const Rect<double> reach =
        shapeReach(shape, shape.proofLine() ? kProofLineReach : kHidingReach);
    rows.push_back({float(reach.top), float(reach.bottom)});
  }
}

bool ShapeMirror::takeFlat(const uint8_t* bytes, size_t size) {
  Tag tag;
  if (readShapes(bytes, size, {kFlatFresh, kFlatAdded}, tag, flat_, &flat_)) {
    if (tag == kFlatFresh) flatRows_.clear();
    addRows(flat_, flatRows_);
    return true;
  }
  flat_.clear();
  live_.clear();
  flatRows_.clear();
  liveRows_.clear();
  return false;
}

bool ShapeMirror::takeLive(const uint8_t* bytes, size_t size) {
  Tag tag;
  live_.clear();
  liveRows_.clear();
  if (readShapes(bytes, size, {kLive}, tag, live_, nullptr)) {
    addRows(live_, liveRows_);
    return true;
  }
  flat_.clear();
  flatRows_.clear();
  return false;
}

void ShapeMirror::inBand(double scale, int top, int bottom, ShapesInBand& band) const {
  // As drawRegion's around(): the rows a pixel wider, in display units, and a little more
  // for the reach's rounding to a float (a shape more is only clipped away).
  constexpr double kRounding = 1.0 / 1024;
  const float from = float((top - 1) / scale - kRounding);
  const float to = float((bottom + 1) / scale + kRounding);
  band.shapes.clear();
  const auto add = [&](const std::vector<Primitive>& shapes, const std::vector<Rows>& rows) {
    for (size_t k = 0; k < shapes.size(); ++k)
      if (!(rows[k].bottom < from || rows[k].top > to)) band.shapes.push_back(&shapes[k]);
  };
  add(flat_, flatRows_);
  add(live_, liveRows_);
}

}  // namespace zukei
