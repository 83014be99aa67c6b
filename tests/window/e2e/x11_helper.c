/* What the end-to-end test needs of X that xdotool does not do, on $DISPLAY (Xvfb runs no
   window manager):
     zukei_x11_helper close WINDOW          asks WINDOW to close as a window manager does
                                            when its close button is clicked
                                            (WM_PROTOCOLS / WM_DELETE_WINDOW)
     zukei_x11_helper transient-for WINDOW  prints the top-level windows that belong to
                                            WINDOW as its dialogs (WM_TRANSIENT_FOR)
     zukei_x11_helper bind KEYSYM           puts KEYSYM (e.g. UFF0B) on a spare keycode,
                                            so xdotool can type it without remapping a
                                            key on the fly (a slow client would read the
                                            key press after the mapping changed back)
   WINDOW is decimal or 0x hex. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int sendClose(Display* display, Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return sent ? 0 : 1;
}

static int printTransients(Display* display, Window owner) {
  Window root = 0, parent = 0, *children = NULL;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return 1;
  }
  for (unsigned int i = 0; i < count; ++i) {
    Window forWindow = 0;
    if (XGetTransientForHint(display, children[i], &forWindow) && forWindow == owner) {
      printf("%lu\n", (unsigned long)children[i]);
    }
  }
  if (children) XFree(children);
  return 0;
}

static int bindSpare(Display* display, const char* name) {
  const KeySym sym = XStringToKeysym(name);
  if (sym == NoSymbol) {
    fprintf(stderr, "zukei_x11_helper: unknown keysym %s\n", name);
    return 2;
  }
  int low = 0, high = 0, perCode = 0;
  XDisplayKeycodes(display, &low, &high);
  KeySym* map = XGetKeyboardMapping(display, (KeyCode)low, high - low + 1, &perCode);
  int spare = 0;
  for (int code = high; code >= low && !spare; --code) {
    int empty = 1;
    for (int k = 0; k < perCode; ++k) empty &= map[(code - low) * perCode + k] == NoSymbol;
    if (empty) spare = code;
  }
  XFree(map);
  if (!spare) return 1;
  KeySym syms[2] = {sym, sym};
  XChangeKeyboardMapping(display, spare, 2, syms, 1);
  XSync(display, False);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "bind") == 0) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) return 1;
    const int status = bindSpare(display, argv[2]);
    XCloseDisplay(display);
    return status;
  }
  if (argc != 3 || (strcmp(argv[1], "close") != 0 && strcmp(argv[1], "transient-for") != 0)) {
    fprintf(stderr, "usage: %s close|transient-for WINDOW | bind KEYSYM\n", argv[0]);
    return 2;
  }
  char* end = NULL;
  const unsigned long window = strtoul(argv[2], &end, 0);
  if (end == argv[2] || *end != '\0') {
    fprintf(stderr, "%s: not a window id: %s\n", argv[0], argv[2]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  const int status = strcmp(argv[1], "close") == 0 ? sendClose(display, (Window)window)
                                                   : printTransients(display, (Window)window);
  XCloseDisplay(display);
  return status;
}
