/*
 * Holds keys, pointer states, idle passes and commands in one deque, with counters that answer the
 * queries without a scan. The push methods raise the counters and pop() lowers them by the front
 * item's kind; takeCommand() does its own counting because it may erase behind carried states.
 * takePass() and takeKey() move current_ forward as they consume items, and path_ holds points
 * still to visit before the front pointer state is consumed.
 */
#include "input_queue.h"

#include <utility>

namespace zukei {

// Asked again when an item leaves, so its answer must match what was counted on entry;
// pushPointer() therefore overwrites a state only with one holding the same buttons.
bool InputQueue::isAction(const Item& item) {
  if (std::holds_alternative<std::string>(item) || std::holds_alternative<RecordWordMet>(item))
    return true;
  if (const auto* pointer = std::get_if<PointerState>(&item)) return pointer->left || pointer->right;
  if (const auto* carried = std::get_if<Carried>(&item))
    return carried->state.left || carried->state.right;
  return false;
}

bool InputQueue::pushKey(std::string key) {
  if (keys_ >= kTypeAhead) return false;
  items_.emplace_back(std::move(key));
  ++keys_;
  ++actions_;
  ++passes_;
  return true;
}

void InputQueue::pushPointer(const PointerState& state, bool ownPass) {
  // The limit is soft: when the last item is of another kind or has other buttons, the state is
  // appended even beyond 4096.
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
  if (state.left || state.right) ++actions_;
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

void InputQueue::pushCommand(RecordCommand command, std::string path) {
  items_.emplace_back(RecordWordMet{command, std::move(path)});
  ++passes_;
  ++actions_;
}

std::optional<RecordWordMet> InputQueue::takeCommand() {
  if (!path_.empty()) return std::nullopt;
  for (auto item = items_.begin(); item != items_.end(); ++item) {
    // Carried states are stepped over, not applied, so they still become current with the
    // following pass.
    if (std::holds_alternative<Carried>(*item)) continue;
    auto* command = std::get_if<RecordWordMet>(&*item);
    if (command == nullptr) return std::nullopt;
    RecordWordMet taken = std::move(*command);
    items_.erase(item);
    --passes_;
    --actions_;
    return taken;
  }
  return std::nullopt;
}

// Needs a non-empty queue. A string already moved from still counts as a key here, since the
// variant keeps its alternative.
void InputQueue::pop() {
  const Item& front = items_.front();
  if (isAction(front)) --actions_;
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
    // Only the position moves; the buttons stay held until the pointer state itself is taken.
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
        // The pointer state stays queued while its path is walked. From x = 0 to 10 with a step of
        // 2, the passes give 2, 4, 6 and 8; the next finds no points between 8 and 10 and takes
        // the state itself.
        path_.assign(path.begin() + 1, path.end());
        current_.position = path.front();
        return {};
      }
    }
    current_ = *pointer;
    pop();
    return {};
  }
  // A command is taken by takeCommand() before the pass; one nobody took is dropped here.
  if (std::holds_alternative<Idle>(items_.front()) ||
      std::holds_alternative<RecordWordMet>(items_.front())) {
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
    if (auto* key = std::get_if<std::string>(&items_.front())) {
      std::string taken = std::move(*key);
      pop();
      return taken;
    }
    // The command stays at the front for takeCommand(), though pointer states before it have
    // already become current.
    if (std::holds_alternative<RecordWordMet>(items_.front())) return std::nullopt;
    if (auto* pointer = std::get_if<PointerState>(&items_.front())) current_ = *pointer;
    if (auto* carried = std::get_if<Carried>(&items_.front())) current_ = carried->state;
    pop();
  }
  return std::nullopt;
}

}  // namespace zukei
