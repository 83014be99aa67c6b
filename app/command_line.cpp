/*
 * Turns the argument strings into an Options value in two stages. Each argument is first matched
 * by name against one table, whose row says whether a value follows and holds the function that
 * checks and stores it. Once every argument is stored, the set as a whole is checked for options
 * that conflict or need each other. That second check reads a zero, false or empty field as "not
 * given", so the storing stage must never accept such a value. The first failure ends the reading
 * with a single message in error.
 */
#include "command_line.h"

#include <charconv>
#include <string_view>

#include "scale_text.h"

namespace zukei {
namespace {

// Decides whether the parser fetches a value for an option; with Nothing, an attached "=value" is
// an error.
enum class Takes { Nothing, Value };

// One row of the option table. store is a plain function pointer, so a lambda used for it may
// capture nothing.
struct OptionRule {
  std::string_view name;
  Takes takes;
  // Stores the option (and its value) into Options; gives false with a message if the
  // value is bad.
  bool (*store)(Options&, const std::string& value, std::string& error);
};

// Both bounds are accepted, and options keeps its former scale when the text is refused.
bool storeScale(Options& options, const std::string& value, std::string& error) {
  double scale = 0;
  if (!parseScaleText(value, scale) || scale < kMinScale || scale > kMaxScale) {
    // The lower bound is printed from its text constant because the int conversion that prints the
    // upper bound as 10 would turn 0.25 into 0.
    error = "--scale needs a number from " + std::string(kMinScaleText) + " to " +
            std::to_string(int(kMaxScale)) + ", not \"" + value + "\"";
    return false;
  }
  options.scale = scale;
  return true;
}

// WxH: whole numbers of pixels, each side within kMinSize..kMaxSize.
bool storeSize(Options& options, const std::string& value, std::string& error) {
  // Only the first x separates the sides. In "800x600x2" the height text is "600x2", which is
  // refused because its number ends before the text does.
  const size_t cross = value.find('x');
  int width = 0;
  int height = 0;
  // Accepts the text only if the number uses all of it. from_chars skips no spaces and reports a
  // number too large for int through ec, so " 800", "800px" and "99999999999" all fail. The empty
  // test stands before text[0] because an empty view has no first character.
  const auto whole = [](std::string_view text, int& number) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, number);
    return !text.empty() && text[0] != '-' && text[0] != '+' && ec == std::errc() && end == last;
  };
  const std::string_view text(value);
  // The test for a missing x must come first: npos + 1 wraps to 0, so without it "800" would be
  // read whole as both width and height and pass as 800x800.
  if (cross == std::string::npos || !whole(text.substr(0, cross), width) ||
      !whole(text.substr(cross + 1), height) || width < kMinSize || height < kMinSize ||
      width > kMaxSize || height > kMaxSize) {
    error = "--size needs WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinSize) +
            " to " + std::to_string(kMaxSize) + ", not \"" + value + "\"";
    return false;
  }
  // Stored only when both sides are good, so a width above 0 is enough to tell that a size was
  // given.
  options.width = width;
  options.height = height;
  return true;
}

// An option exists for the parser once it has a row here; the order of rows does not matter, as no
// name appears twice. Rows that take a value can store it without testing for empty text, because
// the parser refuses that before it calls store.
const OptionRule kOptions[] = {
    {"--help", Takes::Nothing, [](Options& o, const std::string&, std::string&) {
       o.help = true;
       return true;
     }},
    {"--headless", Takes::Nothing, [](Options& o, const std::string&, std::string&) {
       o.headless = true;
       return true;
     }},
    {"--keys", Takes::Value, [](Options& o, const std::string& v, std::string&) {
       o.keys = v;
       return true;
     }},
    {"--log-calls", Takes::Value, [](Options& o, const std::string& v, std::string&) {
       o.logCalls = v;
       return true;
     }},
    {"--png", Takes::Value, [](Options& o, const std::string& v, std::string&) {
       o.png = v;
       return true;
     }},
    {"--save-record", Takes::Value, [](Options& o, const std::string& v, std::string&) {
       o.saveRecord = v;
       return true;
     }},
    {"--play", Takes::Value, [](Options& o, const std::string& v, std::string&) {
       o.play = v;
       return true;
     }},
    {"--no-record", Takes::Nothing, [](Options& o, const std::string&, std::string&) {
       o.noRecord = true;
       return true;
     }},
    {"--scale", Takes::Value, storeScale},
    {"--fullscreen", Takes::Nothing, [](Options& o, const std::string&, std::string&) {
       o.fullscreen = true;
       return true;
     }},
    {"--key-bar", Takes::Nothing, [](Options& o, const std::string&, std::string&) {
       o.keyBar = true;
       return true;
     }},
    {"--size", Takes::Value, storeSize},
    {"--key-bar-handle", Takes::Nothing, [](Options& o, const std::string&, std::string&) {
       o.keyBarHandle = true;
       return true;
     }},
    {"--key-bar-side", Takes::Value, [](Options& o, const std::string& v, std::string& error) {
       // Checked here so that keyBarSide holds either one of these three words or, when the option
       // is absent, the empty default.
       if (v != "left" && v != "right" && v != "bottom") {
         error = "--key-bar-side is left, right or bottom, not \"" + v + "\"";
         return false;
       }
       o.keyBarSide = v;
       return true;
     }},
};

// Options that make sense only with --headless, or only without it.
bool checkCombination(const Options& options, std::string& error) {
  // Help passes with any combination, even --headless without --keys. An unknown option or a bad
  // value still fails, since that is found before this check.
  if (options.help) return true;
  if (options.headless) {
    if (options.keys.empty()) {
      error = "--headless needs --keys SCRIPT";
      return false;
    }
    if (options.fullscreen) {
      error = "--fullscreen is for the window, not for --headless";
      return false;
    }
    if (options.keyBar && options.keyBarHandle) {
      error = "--key-bar shows the bar and --key-bar-handle only its handle; give one of them";
      return false;
    }
    if (options.noRecord && !options.play.empty()) {
      error = "--play plays a record, which --no-record does not keep; give one of them";
      return false;
    }
    if (options.noRecord && !options.saveRecord.empty()) {
      error = "--no-record keeps no record for --save-record to write; give one of them";
      return false;
    }
    if (!options.open.empty()) {
      error = "a board to open (\"" + options.open + "\") is for the window; use --keys " +
              options.open + " with --headless";
      return false;
    }
    // Either field is above 0 only if its option was given, as the smallest accepted values are
    // 240 and 0.25.
    if (options.width > 0 && options.scale > 0) {
      error = "--size and --scale both set the picture's size; give one of them";
      return false;
    }
    return true;
  }
  // Picks the first headless option that was given, in this order, so "--size 800x600 --png a.png"
  // is reported as --png. Options that also work with the window, such as --scale, --key-bar and
  // --play, are left out on purpose; a new headless option needs a line here.
  const char* headlessOnly = !options.keys.empty()       ? "--keys"
                             : !options.logCalls.empty() ? "--log-calls"
                             : !options.png.empty()      ? "--png"
                             : !options.saveRecord.empty() ? "--save-record"
                             : options.noRecord          ? "--no-record"
                             : options.width > 0         ? "--size"
                             : options.keyBarHandle      ? "--key-bar-handle"
                                                         : nullptr;
  if (headlessOnly) {
    error = std::string(headlessOnly) + " needs --headless";
    return false;
  }
  if (!options.play.empty() && !options.open.empty()) {
    error = "--play opens a record to play and FILE a board; give one of them";
    return false;
  }
  return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, Options& options,
                      std::string& error) {
  // Starts from the defaults, so nothing from an earlier call remains. After a failure options may
  // hold the arguments stored before the bad one.
  options = Options{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --name=value and --name value are both accepted.
    const size_t equals = arg.find('=');
    // Without "=" the position is npos and substr gives the whole argument. The view points into
    // args, which must not change while name is in use.
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const OptionRule* rule = nullptr;
    for (const OptionRule& candidate : kOptions)
      if (arg.starts_with("--") && candidate.name == name) rule = &candidate;
    // One name that is no option: the board the window opens.
    if (!rule && !arg.starts_with("-") && !arg.empty() && options.open.empty()) {
      // The argument is kept whole, so a file called "a=b.png" is not cut at its "=".
      options.open = arg;
      continue;
    }
    // Reached by an unknown option, a lone "-" or "--", an empty argument and a second file name.
    if (!rule) {
      error = (arg.starts_with("-") ? "unknown option \"" : "unexpected argument \"") + arg +
              "\" (see zukei --help)";
      return false;
    }
    std::string value;
    if (rule->takes == Takes::Value) {
      if (equals != std::string::npos) {
        // Only the first "=" splits, so "--keys=a=b" gives the value "a=b".
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, which lets "--png -" name standard
        // output. Advancing i keeps it from being read again as an option or a file.
        value = args[++i];
      } else {
        error = std::string(name) + " needs a value";
        return false;
      }
      if (value.empty()) {
        // An empty value, as from "--png=", would look later as if the option had not been given.
        error = std::string(name) + " needs a value, not an empty one";
        return false;
      }
    } else if (equals != std::string::npos) {
      error = std::string(name) + " takes no value";
      return false;
    }
    // A repeated option overwrites the earlier value: "--scale 1 --scale 2" leaves 2.
    if (!rule->store(options, value, error)) return false;
  }
  // Runs after the loop so that the order of the arguments does not matter: --keys may stand
  // before --headless.
  return checkCombination(options, error);
}

// The text is fixed and not built from the table or the limits, so a new option or a changed scale
// range must be entered here by hand.
std::string helpText() {
  return
      "Usage: zukei [--scale N] [--fullscreen] [--key-bar] [--key-bar-side SIDE] [FILE]\n"
      "       zukei --headless --keys SCRIPT [--log-calls FILE] [--png FILE]\n"
      "             [--save-record FILE | --no-record] [--play FILE]\n"
      "             [--scale N | --size WxH]\n"
      "             [--key-bar | --key-bar-handle] [--key-bar-side SIDE]\n"
      "\n"
      "An interactive geometry proof lesson. Without --headless it opens a window;\n"
      "FILE, a PNG zukei saved or a key script, opens that board in it.\n"
      "\n"
      "Options:\n"
      "  --help              show this text and exit\n"
      "  --scale N           pixels per horizontal world unit, 0.25 to 10 (the world is\n"
      "                      640 x 400);\n"
      "                      window: default the largest that fits the screen;\n"
      "                      headless: the PNG's scale, default 1\n"
      "  --fullscreen        start the window in full screen (F11 or Alt+Enter toggles)\n"
      "  --key-bar           show the bar of buttons for every key from the start\n"
      "                      (the window shows it on the first touch; F2 toggles);\n"
      "                      headless: the PNG shows it beside the picture\n"
      "  --key-bar-handle    headless: only the bar's handle from the start (the bar put\n"
      "                      away), as a page on a PC with a mouse shows it\n"
      "  --key-bar-side SIDE the bar along the left, right or bottom edge; the window\n"
      "                      keeps the choice (dragging the bar's handle does too)\n"
      "  --headless          run without a window, keys and mouse from a key script\n"
      "  --keys SCRIPT       the key script of a headless run, or a PNG zukei saved\n"
      "                      (it carries the board's record)\n"
      "  --log-calls FILE    write every console operation of the run to FILE (- for\n"
      "                      standard output)\n"
      "  --png FILE          write the screen at the end of the run to FILE (- for\n"
      "                      standard output), with the run's record in it\n"
      "  --save-record FILE  write the run's record, a key script, to FILE (- for\n"
      "                      standard output)\n"
      "  --play FILE         open a prepared record (a PNG zukei saved or a key script)\n"
      "                      to play step by step: the words next and previous play a\n"
      "                      step and take one back (window: Page Down, Page Up, and\n"
      "                      the key bar's 次へ and 前へ)\n"
      "  --no-record         keep no record: undo, redo and step in the script do\n"
      "                      nothing, 戻す and 進む are dimmed, the PNG carries no\n"
      "                      record\n"
      "  --size WxH          headless: the PNG is a screen of WxH pixels, laid out as a\n"
      "                      window of that size (instead of --scale)\n"
      "\n"
      "Key script tokens: right left up down space hash none, any single printable\n"
      "character (a key), move X Y, press, release, touch X Y, lift, none*N, undo,\n"
      "redo, step; # starts a comment. See docs/headless.md.\n"
      "\n"
      "Exit status: the lesson's own at key 1 (0), 0 when the key script runs out,\n"
      "1 after a fault, 2 for a bad command line, script or output file, 128 + N when\n"
      "signal N stopped a headless run (then no output file is written).\n";
}

}  // namespace zukei
