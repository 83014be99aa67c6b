/*
 * Calls the run and turns whatever it throws into an exit status.
 */
#include "run_guard.h"

#include <exception>

#include "console.h"

namespace zukei {

int runGuarded(const std::function<int()>& run,
               const std::function<void(const char* detail)>& onFault) {
  try {
    return run();
  } catch (const RunEnded& ended) {
    // An ended run is not a fault, so onFault stays uncalled.
    return ended.status;
  } catch (const std::exception& e) {
    onFault(e.what());
  } catch (...) {
    onFault(nullptr);
  }
  return 1;
}

}  // namespace zukei
