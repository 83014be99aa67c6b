/* Times key -> frame of a window from outside, as the X server sees it: sends a key (or a
 * click) through XTest and waits for the damage event of the window's next drawing
 * (XDamage), again and again, taking the keys in turn (→ and ← unless named). Prints, one
 * line a key, the time in milliseconds and the frames the key drew: drawings that began
 * more than kSameFrameMs after the one before, until the next key.
 *
 * Usage: zukei_frame_timer WINDOW_ID KEYS [GAP_MS [KEY,KEY,...]]
 * (GAP_MS between keys, default 40; keys by their X names: Right, a, Up, ...; click:X:Y is
 * a click of the first button at window pixel X, Y) */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Waits up to timeout_ms for the next damage event; 0 when none came. */
static int wait_for_damage(Display* display, int damage_event, double timeout_ms) {
  const double deadline = now_ms() + timeout_ms;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) return 1;
    }
    const double left = deadline - now_ms();
    if (left <= 0) return 0;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, (int)left + 1);
  }
}

/* Drawings closer than this to the one before belong to one frame (its rectangles). */
static const double kSameFrameMs = 3;

/* Counts the frames drawn until deadline, the first of them already seen at `last`. */
static int count_frames(Display* display, Damage damage, int damage_event, double last,
                        double deadline) {
  int frames = 1;
  for (;;) {
    XDamageSubtract(display, damage, None, None);
    XFlush(display);
    const double left = deadline - now_ms();
    if (left <= 0 || !wait_for_damage(display, damage_event, left)) return frames;
    const double at = now_ms();
    if (at - last > kSameFrameMs) ++frames;
    last = at;
  }
}

static void drain(Display* display, Damage damage) {
  XSync(display, False);
  XDamageSubtract(display, damage, None, None);
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s WINDOW_ID KEYS [GAP_MS [KEYSYM,KEYSYM,...]]\n", argv[0]);
    return 2;
  }
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  const int keys = atoi(argv[2]);
  const int gap_ms = argc > 3 ? atoi(argv[3]) : 40;
  // The keys pressed in turn: by default → and ←, each of which turns the figure.
  char names[256] = "Right,Left";
  if (argc > 4) snprintf(names, sizeof names, "%s", argv[4]);
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "frame_timer: no display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    fprintf(stderr, "frame_timer: the X server lacks XDamage or XTest\n");
    return 1;
  }
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  KeyCode codes[16];
  int click_x[16], click_y[16];
  int count = 0;
  for (char* name = strtok(names, ","); name != NULL && count < 16; name = strtok(NULL, ",")) {
    if (sscanf(name, "click:%d:%d", &click_x[count], &click_y[count]) == 2) {
      codes[count++] = 0;
      continue;
    }
    const KeySym symbol = XStringToKeysym(name);
    if (symbol == NoSymbol) {
      fprintf(stderr, "frame_timer: no key named %s\n", name);
      return 2;
    }
    codes[count++] = XKeysymToKeycode(display, symbol);
  }
  if (count == 0) {
    fprintf(stderr, "frame_timer: no keys given\n");
    return 2;
  }
  int missed = 0;
  for (int i = 0; i < keys; ++i) {
    const struct timespec gap = {gap_ms / 1000, (gap_ms % 1000) * 1000000L};
    nanosleep(&gap, NULL);
    drain(display, damage);
    const int k = i % count;
    if (codes[k] == 0) {  /* the pointer goes there first, untimed */
      Window child;
      int x = 0, y = 0;
      XTranslateCoordinates(display, window, DefaultRootWindow(display), click_x[k], click_y[k],
                            &x, &y, &child);
      XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
      drain(display, damage);
    }
    const double sent = now_ms();
    if (codes[k] == 0) {
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
    } else {
      XTestFakeKeyEvent(display, codes[k], True, CurrentTime);
      XTestFakeKeyEvent(display, codes[k], False, CurrentTime);
    }
    XFlush(display);
    if (wait_for_damage(display, damage_event, 2000)) {
      const double at = now_ms();
      const int frames = count_frames(display, damage, damage_event, at, at + gap_ms);
      printf("%.3f %d\n", at - sent, frames);
    } else {
      ++missed;
    }
  }
  fflush(stdout);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  if (missed > 0) fprintf(stderr, "frame_timer: %d keys drew no frame within 2 s\n", missed);
  return missed > 0 ? 1 : 0;
}
