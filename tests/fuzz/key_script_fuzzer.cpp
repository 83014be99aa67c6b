// Feeds arbitrary bytes to the key-script parser. Beyond not crashing: an error is one
// line naming the script, with no control byte, and a script that parses reads back the
// same after being written out in canonical form; playing it never takes more keys than
// it holds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console.h"
#include "key_script.h"
#include "headless_console.h"

namespace {

bool same(const zukei::ScriptToken& a, const zukei::ScriptToken& b) {
  return a.kind == b.kind && a.key == b.key && a.x == b.x && a.y == b.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zukei::KeyScript script;
  std::string error;
  if (!zukei::parseKeyScript(text, "f.keys", script, error)) {
    if (!script.empty() || error.rfind("f.keys:", 0) != 0) std::abort();
    for (char c : error)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    return 0;
  }
  // A few bytes ("none*9999999") may stand for millions of tokens: writing and playing those
  // would take the fuzzer's time from the parser, which has read them already.
  constexpr size_t kMostPlayed = 100'000;
  if (script.size() > kMostPlayed) return 0;
  std::string written;
  for (const zukei::ScriptToken& token : script) written += zukei::scriptWord(token) + "\n";
  zukei::KeyScript again;
  if (!zukei::parseKeyScript(written, "f.keys", again, error) || again.size() != script.size())
    std::abort();
  for (size_t i = 0; i < script.size(); ++i)
    if (!same(script[i], again[i])) std::abort();

  zukei::HeadlessConsole input(std::move(script));
  size_t polls = 0;
  try {
    for (;;) {
      try {
        input.PfINKEY24(0);
      } catch (const zukei::RecordWordMet&) {
        // undo, redo and step are the record's; the next poll goes on after them
      }
      if (++polls > again.size()) std::abort();
    }
  } catch (const zukei::RunEnded& ended) {
    if (ended.status != 0 || input.remaining() != 0) std::abort();
  }
  return 0;
}
