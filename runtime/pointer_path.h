// The path a pointer took between two positions it reported while the button was held: the
// positions between them that the lesson's pen must also be given, so that its circles,
// drawn one at each position, join into an unbroken line however fast the hand moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture_place.h"

namespace zukei {

// The most positions a path holds, whatever the distance: far more than a path across the
// whole picture needs at the smallest pen.
constexpr size_t kMaxPathPositions = 2048;

// The largest step, along each axis, between two positions of a path drawn with a pen of
// this radius (in the pointer's units): floor(radius / sqrt 2), at least 1. So two
// neighbouring circles are never farther apart than the radius (sqrt 2 at radius 1), and
// always overlap.
int32_t pathStep(double penRadius);

// The positions strictly between from and to, in order, each the point of the straight line
// from from to to rounded to whole units, spaced so that no step from from through them to
// to is longer than pathStep(penRadius) along either axis: as few as that allows, none when
// the two are that close already.
std::vector<PointerUnits> pointerPath(PointerUnits from, PointerUnits to, double penRadius);

}  // namespace zukei
