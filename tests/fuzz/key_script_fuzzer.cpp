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

std::string canonical(const zukei::ScriptToken& token) {
  using Kind = zukei::ScriptToken::Kind;
  switch (token.kind) {
    case Kind::None: return "none";
    case Kind::Press: return "press";
    case Kind::Release: return "release";
    case Kind::Move: return "move " + std::to_string(token.x) + " " + std::to_string(token.y);
    case Kind::Touch: return "touch " + std::to_string(token.x) + " " + std::to_string(token.y);
    case Kind::Lift: return "lift";
    case Kind::Key:
      switch (token.key) {
        case '\x1c': return "right";
        case '\x1d': return "left";
        case '\x1e': return "up";
        case '\x1f': return "down";
        case ' ': return "space";
        case '#': return "hash";
        default: return token.keyText();
      }
  }
  std::abort();
}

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
  std::string written;
  for (const zukei::ScriptToken& token : script) written += canonical(token) + "\n";
  zukei::KeyScript again;
  if (!zukei::parseKeyScript(written, "f.keys", again, error) || again.size() != script.size())
    std::abort();
  for (size_t i = 0; i < script.size(); ++i)
    if (!same(script[i], again[i])) std::abort();

  zukei::HeadlessConsole input(std::move(script));
  size_t polls = 0;
  try {
    for (;;) {
      input.PfINKEY24(0);
      if (++polls > again.size()) std::abort();
    }
  } catch (const zukei::RunEnded& ended) {
    if (ended.status != 0 || input.remaining() != 0) std::abort();
  }
  return 0;
}
