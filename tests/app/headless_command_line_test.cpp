/*
 * Runs the command line parser on lists of arguments and checks what it makes of them. Accepted
 * lists are compared through describe, which turns the parsed options into one string, and refused
 * lists through the exact error text. Each list is parsed into fresh Options and a fresh error
 * string, so no case sees what an earlier one set. The help text is checked separately, for the
 * presence of option names.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace zukei {
namespace {

// Writes just the options that differ from empty, false or zero, in a fixed order and each with a
// space after it. An option set by mistake therefore shows up as extra text, and {"--headless",
// "--help"} reads back as "help headless " whatever the order of the arguments.
std::string describe(const Options& o) {
  std::string s;
  if (o.help) s += "help ";
  if (o.headless) s += "headless ";
  if (!o.keys.empty()) s += "keys=" + o.keys + " ";
  if (!o.logCalls.empty()) s += "log=" + o.logCalls + " ";
  if (!o.png.empty()) s += "png=" + o.png + " ";
  // std::to_string prints a floating-point number with six decimals, so 1.5 reads
  // "scale=1.500000".
  if (o.scale != 0) s += "scale=" + std::to_string(o.scale) + " ";
  if (o.fullscreen) s += "fullscreen ";
  if (o.keyBar) s += "key-bar ";
  if (o.keyBarHandle) s += "key-bar-handle ";
  if (!o.keyBarSide.empty()) s += "side=" + o.keyBarSide + " ";
  // The height is written only along with a width other than zero.
  if (o.width) s += "size=" + std::to_string(o.width) + "x" + std::to_string(o.height) + " ";
  return s;
}

struct Case {
  std::vector<std::string> args;
  std::string result;  // the options read, or the error message
};

TEST(CommandLine, ReadsEveryOption) {
  // Both spellings of a value, "--scale 2" and "--scale=1.5", are covered, and the limits of the
  // size by 240x7680.
  const Case cases[] = {
      {{}, ""},
      {{"--help"}, "help "},
      {{"--scale", "2", "--fullscreen"}, "scale=2.000000 fullscreen "},
      {{"--scale=1.5"}, "scale=1.500000 "},
      {{"--scale", "0.25"}, "scale=0.250000 "},  // the smallest and the largest
      {{"--scale", "10"}, "scale=10.000000 "},
      {{"--headless", "--keys", "a.keys"}, "headless keys=a.keys "},
      {{"--keys=a.keys", "--headless", "--log-calls", "out.log", "--png=out.png", "--scale",
        "3"},
       "headless keys=a.keys log=out.log png=out.png scale=3.000000 "},
      {{"--headless", "--keys", "a", "--keys", "b"}, "headless keys=b "},  // the last counts
      {{"--headless", "--help"}, "help headless "},  // help needs no --keys
      {{"--key-bar"}, "key-bar "},
      {{"--headless", "--keys", "a", "--key-bar", "--size", "1920x1080"},
       "headless keys=a key-bar size=1920x1080 "},
      {{"--headless", "--keys", "a", "--size=240x7680"}, "headless keys=a size=240x7680 "},
      {{"--key-bar-side", "left"}, "side=left "},
      {{"--headless", "--keys", "a", "--key-bar-handle", "--key-bar-side=bottom"},
       "headless keys=a key-bar-handle side=bottom "},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    // A list refused by mistake shows the parser's message here.
    EXPECT_TRUE(parseCommandLine(c.args, options, error)) << error;
    EXPECT_EQ(describe(options), c.result);
  }
}

TEST(CommandLine, BadArgumentsAreNamed) {
  // 0.249 lies just under the lower limit of 0.25, and 1e1 is refused although it equals 10, as
  // the number has to be written without an exponent.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\" (see zukei --help)"},
      {{"-h"}, "unknown option \"-h\" (see zukei --help)"},
      {{"script.keys"}, "unexpected argument \"script.keys\" (see zukei --help)"},
      {{"--headless", "--keys"}, "--keys needs a value"},
      {{"--headless", "--keys="}, "--keys needs a value, not an empty one"},
      {{"--headless"}, "--headless needs --keys SCRIPT"},
      {{"--keys", "a.keys"}, "--keys needs --headless"},
      {{"--png", "a.png"}, "--png needs --headless"},
      {{"--log-calls", "a.log"}, "--log-calls needs --headless"},
      {{"--headless", "--keys", "a", "--fullscreen"},
       "--fullscreen is for the window, not for --headless"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--scale", "0"}, "--scale needs a number from 0.25 to 10, not \"0\""},
      {{"--scale", "0.249"}, "--scale needs a number from 0.25 to 10, not \"0.249\""},
      {{"--scale", "0.0001"}, "--scale needs a number from 0.25 to 10, not \"0.0001\""},
      {{"--scale", "-1"}, "--scale needs a number from 0.25 to 10, not \"-1\""},
      {{"--scale", "11"}, "--scale needs a number from 0.25 to 10, not \"11\""},
      {{"--scale", "2x"}, "--scale needs a number from 0.25 to 10, not \"2x\""},
      {{"--scale", "1e1"}, "--scale needs a number from 0.25 to 10, not \"1e1\""},
      {{"--scale", "nan"}, "--scale needs a number from 0.25 to 10, not \"nan\""},
      {{"--key-bar=1"}, "--key-bar takes no value"},
      {{"--size"}, "--size needs a value"},
      {{"--size", "1024x768"}, "--size needs --headless"},
      {{"--headless", "--keys", "a", "--size", "1024x768", "--scale", "2"},
       "--size and --scale both set the picture's size; give one of them"},
      {{"--key-bar-side", "top"}, "--key-bar-side is left, right or bottom, not \"top\""},
      {{"--key-bar-handle"}, "--key-bar-handle needs --headless"},
      {{"--headless", "--keys", "a", "--key-bar", "--key-bar-handle"},
       "--key-bar shows the bar and --key-bar-handle only its handle; give one of them"},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    // The parser gives no message for a list accepted by mistake, so the expected one names the
    // case.
    EXPECT_FALSE(parseCommandLine(c.args, options, error)) << c.result;
    EXPECT_EQ(error, c.result);
  }
}

TEST(CommandLine, BadSizesAreNamed) {
  // 239 and 7681 lie one pixel outside the limits of 240 and 7680, and 99999999999 is more than a
  // 32-bit integer holds. The others break the form: a missing or third number, a capital X, a
  // sign, a fraction, a space.
  for (const char* size : {"1024", "1024x", "x768", "1024x768x2", "1024X768", "-1024x768",
                           "+1024x768", "1024x+768", "239x768", "1024x7681", "1024.5x768",
                           "1024 x768", "99999999999x768"}) {
    Options options;
    std::string error;
    EXPECT_FALSE(parseCommandLine({"--headless", "--keys", "a", "--size", size}, options, error))
        << size;
    EXPECT_EQ(error, std::string("--size needs WIDTHxHEIGHT in pixels, each from 240 to 7680, "
                                 "not \"") + size + "\"");
  }
}

TEST(CommandLine, HelpNamesEveryOption) {
  const std::string help = helpText();
  for (const char* option :
       {"--help", "--headless", "--keys SCRIPT", "--log-calls FILE", "--png FILE",
        "--scale N", "--fullscreen", "--key-bar", "--size WxH", "touch X Y", "lift",
        "--key-bar-handle", "--key-bar-side SIDE"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace zukei
