/*
 * Keeps keys, pointer states and idle passes in one queue, so they are taken in the order they
 * came. Pushing raises the counts and pop lowers them, which keeps them equal to what the queue
 * holds. Pointer states reach the reader through current_. path_ belongs to the state at the
 * front, which stays queued while its path is walked.
 */
#include "input_queue.h"

#include <utility>

namespace zukei {

bool InputQueue::pushKey(std::string key) {
  if (keys_ >= kTypeAhead) return false;
  items_.emplace_back(std::move(key));
  ++keys_;
  ++passes_;
  return true;
}

void InputQueue::pushPointer(const PointerState& state, bool ownPass) {
  // Only the last item is replaced, so a state never moves ahead of a key. A state that follows a
  // key or has other buttons is still added, taking the count past the limit.
  if (pointers_ >= kPointerBacklog && !items_.empty()) {
    const auto sameButtons = [&](const PointerState& last) {
      return last.left == state.left && last.right == state.right;
    };
    if (auto* last = std::get_if<PointerState>(&items_.back()); ownPass && last && sameButtons(*last)) {
      *last = state;
      return;
    }
    if (auto* last = std::get_if<Carried>(&items_.back()); !ownPass && last && sameButtons(last->state)) {
      last->state = state;
      return;
    }
  }
  if (ownPass) {
    items_.emplace_back(state);
    ++passes_;
  } else {
    items_.emplace_back(Carried{state});
  }
  ++pointers_;
}

void InputQueue::pushIdlePass() {
  items_.emplace_back(Idle{});
  ++passes_;
}

void InputQueue::pop() {
  // The queue must not be empty. A key whose text was moved out still counts as one, since the
  // variant keeps its alternative.
  const Item& front = items_.front();
  if (std::holds_alternative<std::string>(front)) --keys_;
  if (std::holds_alternative<PointerState>(front) || std::holds_alternative<Carried>(front))
    --pointers_;
  if (!std::holds_alternative<Carried>(front)) --passes_;
  items_.pop_front();
}

void InputQueue::applyCarried() {
  while (!items_.empty()) {
    const auto* carried = std::get_if<Carried>(&items_.front());
    if (carried == nullptr) return;
    current_ = carried->state;
    pop();
  }
}

std::string InputQueue::takePass(double penRadius) {
  if (!path_.empty()) {
    current_.position = path_.front();
    path_.pop_front();
    return {};
  }
  applyCarried();
  if (items_.empty()) return {};
  if (auto* pointer = std::get_if<PointerState>(&items_.front())) {
    // A stroke: the positions on the way first, the buttons held as they are.
    if (current_.left && pointer->left) {
      const std::vector<PointerUnits> path =
          pointerPath(current_.position, pointer->position, penRadius);
      if (!path.empty()) {
        // Of three positions, one is taken now and two wait. After them pointerPath is asked again
        // from the last one, and an empty answer lets the queued state become current.
        path_.assign(path.begin() + 1, path.end());
        current_.position = path.front();
        return {};
      }
    }
    current_ = *pointer;
    pop();
    return {};
  }
  if (std::holds_alternative<Idle>(items_.front())) {
    pop();
    return {};
  }
  std::string key = std::move(std::get<std::string>(items_.front()));
  pop();
  return key;
}

std::optional<std::string> InputQueue::takeKey() {
  path_.clear();  // no pen while waiting for a key
  // Without a key this uses up the whole queue, idle passes included, and leaves the pointer at
  // the last state that waited.
  while (!items_.empty()) {
    if (auto* key = std::get_if<std::string>(&items_.front())) {
      std::string taken = std::move(*key);
      pop();
      return taken;
    }
    if (auto* pointer = std::get_if<PointerState>(&items_.front())) current_ = *pointer;
    if (auto* carried = std::get_if<Carried>(&items_.front())) current_ = carried->state;
    pop();
  }
  return std::nullopt;
}

}  // namespace zukei
