#include "parallel_tiles.h"

#include <algorithm>
#include <atomic>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#ifdef __EMSCRIPTEN_PTHREADS__
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <cmath>
#include <pthread.h>
#endif

namespace zukei {

std::vector<PixelRect> tilesOf(const PixelRect& region, int width, int height) {
  std::vector<PixelRect> tiles;
  if (region.empty()) return tiles;
  for (int top = region.top; top < region.bottom; top += height)
    for (int left = region.left; left < region.right; left += width)
      tiles.push_back({left, top, std::min(left + width, region.right),
                       std::min(top + height, region.bottom)});
  return tiles;
}

#ifdef __EMSCRIPTEN_PTHREADS__
// The page's threaded module. A thread there is a web worker, which starts only once the
// main thread has returned to the browser, and the main thread may not block; so helpers are
// started once (startHelperThreads, by the page after its first picture) and each waits on a
// slot of its own for work. The main thread gives a job to the helpers already running,
// works beside them and spins until they are done: no call waits for a helper to start.
namespace {

constexpr unsigned kMostHelpers = 15;
constexpr double kSpinMs = 2;

struct alignas(64) HelperSlot {
  std::atomic<uint32_t> busy{0};  // 1 while it holds a job; the word its helper waits on
  std::atomic<bool> ready{false};
};

HelperSlot slots[kMostHelpers];
std::atomic<unsigned> started{0};
const std::function<void()>* job = nullptr;

void* helperMain(void* argument) {
  HelperSlot& slot = slots[reinterpret_cast<uintptr_t>(argument)];
  slot.ready = true;
  for (;;) {
    // A picture's jobs come a few in a row: a while spinning before sleeping again saves
    // the wake-up of the next (a notification takes a tenth of a millisecond or more).
    const double until = emscripten_get_now() + kSpinMs;
    while (slot.busy.load() == 0 && emscripten_get_now() < until) {
    }
    while (slot.busy.load() == 0) emscripten_futex_wait(&slot.busy, 0, INFINITY);
    (*job)();
    slot.busy.store(0);
  }
  return nullptr;
}

unsigned readyHelpers() {
  unsigned ready = 0;
  for (unsigned i = 0; i < started.load(); ++i) ready += slots[i].ready.load() ? 1 : 0;
  return ready;
}

}  // namespace

void startHelperThreads(unsigned count) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  for (unsigned i = started.load(); i < std::min(count, kMostHelpers); ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &attributes, helperMain, reinterpret_cast<void*>(uintptr_t(i))) != 0)
      break;
    started.store(i + 1);
  }
  pthread_attr_destroy(&attributes);
}

unsigned usefulThreads(unsigned most) { return std::clamp(readyHelpers() + 1, 1u, std::max(most, 1u)); }

void forEachInParallel(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  const std::function<void()> run = [&] {
    for (size_t index = next++; index < count; index = next++) work(index);
  };
  job = &run;
  unsigned given[kMostHelpers];
  unsigned helpers = 0;
  const size_t wanted = std::min<size_t>(threads, count);
  for (unsigned i = 0; i < started.load() && helpers + 1 < wanted; ++i) {
    if (!slots[i].ready.load()) continue;
    slots[i].busy.store(1);
    emscripten_futex_wake(&slots[i].busy, 1);
    given[helpers++] = i;
  }
  run();
  for (unsigned k = 0; k < helpers; ++k)
    while (slots[given[k]].busy.load() != 0) {
    }
}

#else

void startHelperThreads(unsigned) {}

unsigned usefulThreads(unsigned most) {
#ifdef __EMSCRIPTEN__
  (void)most;
  return 1;
#else
  // The cores this thread may run on (a process kept to fewer than the machine's gets no
  // more threads than that), else the machine's.
  unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = unsigned(CPU_COUNT(&allowed));
#endif
  return std::clamp(cores, 1u, std::max(most, 1u));
#endif
}

void forEachInParallel(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  const auto run = [&] {
    for (size_t index = next++; index < count; index = next++) work(index);
  };
#ifndef __EMSCRIPTEN__
  std::vector<std::thread> helpers;
  const size_t wanted = std::min<size_t>(threads, count);
  for (size_t i = 1; i < wanted; ++i) helpers.emplace_back(run);
  run();
  for (std::thread& helper : helpers) helper.join();
#else
  (void)threads;
  run();
#endif
}

#endif

}  // namespace zukei
