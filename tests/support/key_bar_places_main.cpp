// zukei-key-bar-places [--teaching] WIDTH HEIGHT [DENSITY [SIDE]]: where the key bar puts the
// picture and its buttons on an output of that size (along SIDE: left, right or bottom, when
// given; --teaching: a teaching window's bar, with 配信 and 提出), for tests that press the
// buttons of a real window or page. One line each, in pixels of the output:
//   picture X Y WIDTH HEIGHT SCALE
//   handle CENTRE_X CENTRE_Y
//   button INDEX LABEL KEY CENTRE_X CENTRE_Y   (KEY: the key's code in hex, or "-")
#include <cstdio>
#include <cstdlib>
#include <string>

#include "key_bar_layout.h"
#include "key_bar_table.h"

int main(int argc, char** argv) {
  const bool teaching = argc > 1 && std::string(argv[1]) == "--teaching";
  if (teaching) {
    --argc;
    ++argv;
  }
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: zukei-key-bar-places [--teaching] WIDTH HEIGHT [DENSITY [SIDE]]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const double density = argc >= 4 ? std::atof(argv[3]) : 1.0;
  if (width <= 0 || height <= 0 || !(density > 0)) {
    std::fprintf(stderr, "zukei-key-bar-places: bad size or density\n");
    return 2;
  }
  using namespace zukei;
  const KeyBarPlace place = argc == 5 ? keyBarPlaceNamed(argv[4]) : KeyBarPlace::Auto;
  const FrameLayout layout =
      layoutFrame(width, height, density, KeyBarVisibility::Shown, place, teaching);
  const Viewport& p = layout.picture;
  std::printf("picture %d %d %d %d %.17g\n", p.area.left, p.area.top, p.area.width(),
              p.area.height(), p.scale);
  const auto centre = [](const PixelRect& box) {
    return std::to_string(box.left + box.width() / 2) + " " +
           std::to_string(box.top + box.height() / 2);
  };
  std::printf("handle %s\n", centre(layout.handle).c_str());
  const auto buttons = keyBarButtons(teaching);
  for (size_t i = 0; i < buttons.size(); ++i) {
    std::string key = "-";
    if (buttons[i].key.size() == 1) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x", unsigned(static_cast<unsigned char>(buttons[i].key[0])));
      key = hex;
    }
    std::printf("button %zu %s %s %s\n", i, std::string(buttons[i].label).c_str(), key.c_str(),
                centre(layout.buttons[i]).c_str());
  }
  return 0;
}
