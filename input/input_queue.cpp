/*
 * Keeps keys and pointer states in one queue in order of arrival, counting each kind for its own
 * limit. takePass() gives one step at a time, while takeKey() runs ahead to the next key; both
 * bring current_ up to date as pointer states leave the queue.
 */
#include "input_queue.h"

#include <utility>

namespace zukei {

bool InputQueue::pushKey(std::string key) {
  if (keys_ >= kTypeAhead) return false;
  items_.emplace_back(std::move(key));
  ++keys_;
  return true;
}

void InputQueue::pushPointer(const PointerState& state) {
  // At the limit, a state with the same buttons as the last item overwrites it, losing only a
  // position. A changed button is still appended, past the limit, as is a state that follows a
  // key.
  if (pointers_ >= kPointerBacklog && !items_.empty()) {
    if (auto* last = std::get_if<PointerState>(&items_.back());
        last && last->left == state.left && last->right == state.right) {
      *last = state;
      return;
    }
  }
  items_.emplace_back(state);
  ++pointers_;
}

void InputQueue::pop() {
  if (std::holds_alternative<std::string>(items_.front())) {
    --keys_;
  } else {
    --pointers_;
  }
  items_.pop_front();
}

std::string InputQueue::takePass(double penRadius) {
  if (!path_.empty()) {
    current_.position = path_.front();
    path_.pop_front();
    return {};
  }
  if (items_.empty()) return {};
  if (auto* pointer = std::get_if<PointerState>(&items_.front())) {
    // A stroke: the positions on the way first, the buttons held as they are.
    if (current_.left && pointer->left) {
      const std::vector<PointerUnits> path =
          pointerPath(current_.position, pointer->position, penRadius);
      // The queued state stays in front while path_ plays out, and is taken once pointerPath()
      // gives nothing more.
      if (!path.empty()) {
        path_.assign(path.begin() + 1, path.end());
        current_.position = path.front();
        return {};
      }
    }
    current_ = *pointer;
    pop();
    return {};
  }
  std::string key = std::move(std::get<std::string>(items_.front()));
  pop();
  return key;
}

std::optional<std::string> InputQueue::takeKey() {
  path_.clear();  // no pen while waiting for a key
  while (!items_.empty()) {
    if (auto* pointer = std::get_if<PointerState>(&items_.front())) {
      current_ = *pointer;
      pop();
      continue;
    }
    std::string key = std::move(std::get<std::string>(items_.front()));
    pop();
    return key;
  }
  return std::nullopt;
}

}  // namespace zukei
