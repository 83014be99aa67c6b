// A record cut into actions, and a record written back as words: what a teacher's board
// publishes one by one.
//
// An action ends after a key taken with the button up, or at the release that ends a pen
// stroke; moves and looks that find no key (none) belong to the action they lead to, and
// what is left at the end is one last action. So a stroke from press to release is one
// action, and so is each key; an undo or a redo is an action alone. An action whose words
// would pass maxBytes (a very long stroke) is cut between two words into several: the
// record stays the same.
#pragma once

#include <string>
#include <vector>

#include "class_messages.h"
#include "key_script.h"

namespace zukei {

// Room for the action's number and its line end within a board message.
constexpr size_t kMaxActionWordsBytes = kMaxActionBytes - 32;

std::string scriptWords(const KeyScript& script, size_t begin, size_t end);
std::vector<std::string> splitActions(const KeyScript& script,
                                      size_t maxBytes = kMaxActionWordsBytes);

// The same cut made while a board goes on: the words of each input the lesson takes go in
// (in a key script's words, or a record's command as BoardWords::command gives it), the
// actions they end come out, as splitActions would cut the whole record; undo, redo and
// open are actions alone, after the words before them.
class ActionCutter {
 public:
  // False, with why, for words that are not a record's (nothing is taken then).
  bool take(const std::string& input, std::vector<std::string>& ended, std::string& why,
            size_t maxBytes = kMaxActionWordsBytes);
  // The words since the last action's end as an action of their own, when the button is up
  // (a board at rest: moves and passes without a key); false when there are none.
  bool flush(std::string& action);

 private:
  std::string words_;
  bool held_ = false;
};

}  // namespace zukei
