// The page's address: what its query (?scale=2) asks of the lesson's picture.
#pragma once

#include <string_view>

namespace zukei {

// The scale that "?scale=N" fixes, when N is a scale the screen model composes
// (kMinComposeScale to kMaxComposeScale); 0 when the query names none or a bad one, and the
// picture then fills the page. The query is read as a browser reads one: "&"-separated
// name=value pairs, "+" for a space and %HH escapes, the first "scale" counting.
double fixedScaleFromQuery(std::string_view query);

}  // namespace zukei
