// A record cut into actions, and a record written back as words: what a teacher's board
// publishes one by one.
//
// An action ends after a key taken with the button up, or at the release that ends a pen
// stroke; moves and looks that find no key (none) belong to the action they lead to, and
// what is left at the end is one last action. So a stroke from press to release is one
// action, and so is each key.
#pragma once

#include <string>
#include <vector>

#include "key_script.h"

namespace zukei {

std::string scriptWords(const KeyScript& script, size_t begin, size_t end);
std::vector<std::string> splitActions(const KeyScript& script);

}  // namespace zukei
