// Work over the tiles of a region shared among the machine's cores: each tile is handed to
// one thread at a time, so threads never touch the same pixels. Where there are no threads
// (the page's single-thread module) the tiles are done in turn on the caller's thread; the
// page's threaded module uses the helpers the page has started (startHelperThreads).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "screen_types.h"

namespace zukei {

// The region cut into tiles of at most width x height pixels, row by row.
std::vector<PixelRect> tilesOf(const PixelRect& region, int width, int height);

// Calls work(index) once for each index below count, from up to `threads` threads (the
// caller's among them); returns when all are done.
void forEachInParallel(size_t count, unsigned threads, const std::function<void(size_t)>& work);

// The threads worth starting for work that fills the machine: the cores the calling thread
// may run on, at most `most` (one in the page's single-thread module).
unsigned usefulThreads(unsigned most);

// The page's threaded module: starts helper threads, count in all, which serve
// forEachInParallel once they run (a few milliseconds later, after the caller has returned
// to the browser). Elsewhere nothing: there threads start with the work.
void startHelperThreads(unsigned count);

}  // namespace zukei
