// zukei-class: the class link from the command line, headless. The teacher's board played
// from a key script into a room, a pupil's device that follows a room and writes its
// picture, a pupil's 提出, and the teacher's list of hand-ins with 注目 on one of them.
// Each prints "action N DIGEST" (or "hand-in NAME DIGEST") for every picture it reaches,
// so that pictures can be compared across devices; the PNG is the picture itself.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "board_file.h"
#include "board_picture.h"
#include "class_link.h"
#include "following_board.h"
#include "teaching_board.h"
#include "png_writer.h"
#include "printable_text.h"
#include "record_actions.h"
#include "room_address.h"
#include "scale_text.h"
#include "stop_signals.h"
#if ZUKEI_HAVE_WINDOW
#include "class_panel.h"
#include "class_teacher.h"
#include "command_line.h"
#include "run_window.h"
#include "window_platform.h"
#endif

namespace zukei {
namespace {

constexpr int kBadInput = 2;
constexpr int kNoLink = 3;

const char kUsage[] =
    "usage: zukei-class room\n"
    "       zukei-class join-address --credentials FILE --room ROOM --page URL\n"
    "       zukei-class teach-address --credentials FILE --page URL\n"
    "       zukei-class teach --credentials FILE --room ROOM [--open BOARD] --keys SCRIPT\n"
    "                   [--replicas N] [--pause-ms N] [VIEW]\n"
    "       zukei-class follow --credentials FILE --room ROOM [--actions N] [VIEW]\n"
    "       zukei-class hand-in --credentials FILE --room ROOM --name NAME --keys SCRIPT\n"
    "       zukei-class hand-ins --credentials FILE --room ROOM [--count N]\n"
    "                   [--spotlight NAME] [VIEW]\n"
    "       zukei-class window --credentials FILE --page URL [zukei's window options]\n"
    "VIEW: [--scale N | --size WxH] [--key-bar] [--png FILE]\n";

struct Arguments {
  std::string command;
  std::map<std::string, std::string> values;
  bool keyBar = false;

  bool has(const std::string& name) const { return values.count(name) != 0; }
  std::string get(const std::string& name) const {
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
  }
};

int fail(const std::string& message, int status = kBadInput) {
  std::cerr << "zukei-class: " << printableText(message) << '\n';
  return status;
}

bool parseArguments(int argc, char** argv, Arguments& arguments, std::string& error) {
  if (argc < 2) {
    error = "a command is needed";
    return false;
  }
  arguments.command = argv[1];
  static const char* const kValued[] = {"--credentials", "--room", "--page", "--keys", "--open",
                                        "--replicas", "--pause-ms", "--actions", "--name",
                                        "--count", "--spotlight", "--scale", "--size", "--png"};
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--key-bar") {
      arguments.keyBar = true;
      continue;
    }
    bool known = false;
    for (const char* name : kValued) known = known || option == name;
    if (!known) {
      error = "unknown option " + option;
      return false;
    }
    if (i + 1 >= argc) {
      error = option + " needs a value";
      return false;
    }
    arguments.values[option] = argv[++i];
  }
  return true;
}

bool parseCount(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool parseView(const Arguments& arguments, HeadlessOutput& view, std::string& error) {
  view.keyBar = arguments.keyBar;
  if (arguments.has("--scale") && !parseScaleText(arguments.get("--scale"), view.scale)) {
    error = "--scale needs a number such as 1 or 1.5";
    return false;
  }
  if (arguments.has("--size")) {
    int width = 0, height = 0;
    char end = 0;
    if (std::sscanf(arguments.get("--size").c_str(), "%dx%d%c", &width, &height, &end) != 2 ||
        width < 240 || height < 240 || width > 7680 || height > 7680) {
      error = "--size needs WxH, each side 240 to 7680";
      return false;
    }
    view.width = width;
    view.height = height;
  }
  return true;
}

// The picture, written under a temporary name and put in place whole.
bool writePng(const std::string& path, const Image& picture, std::string& error) {
  std::vector<unsigned char> bytes;
  if (!encodePng(picture, bytes)) {
    error = "the picture cannot be encoded";
    return false;
  }
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      error = "cannot write PNG " + path;
      return false;
    }
  }
  std::error_code code;
  std::filesystem::rename(temporary, path, code);
  if (code) {
    error = "cannot write PNG " + path + ": " + code.message();
    return false;
  }
  return true;
}

// Prints one line at a time from any thread, at once.
void say(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::cout << line << std::endl;
}

void note(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::cerr << "zukei-class: " << printableText(line) << std::endl;
}

struct Room {
  ClassCredentials credentials;
  std::string id;
};

bool readRoom(const Arguments& arguments, Room& room, std::string& error) {
  if (!arguments.has("--credentials") || !arguments.has("--room")) {
    error = "--credentials FILE and --room ROOM are needed";
    return false;
  }
  room.id = arguments.get("--room");
  if (!validRoomId(room.id)) {
    error = "a room is 32 hexadecimal digits (zukei-class room makes one)";
    return false;
  }
  return loadCredentials(arguments.get("--credentials"), room.credentials, error);
}

std::unique_ptr<BrokerLink> connectLink(const Room& room, std::string& error) {
  LinkSettings settings = LinkSettings::from(room.credentials);
  settings.note = note;
  return BrokerLink::connect(settings, error);
}

bool readRecord(const std::string& path, KeyScript& script, std::string& error) {
  if (!loadKeyScript(path, script, error)) return false;
  for (const ScriptToken& token : script) {
    if (token.isTouch()) {
      error = path + ": a board's record holds no touch (it is a place on one screen)";
      return false;
    }
    if (token.kind == ScriptToken::Kind::Next || token.kind == ScriptToken::Kind::Previous) {
      error = path + ": a board's record holds no next or previous (they play a prepared one)";
      return false;
    }
  }
  return true;
}

int teach(const Arguments& arguments) {
  Room room;
  HeadlessOutput view;
  KeyScript script;
  std::string error;
  int64_t replicas = 1, pauseMs = 0;
  if (!readRoom(arguments, room, error) || !parseView(arguments, view, error)) return fail(error);
  if (!arguments.has("--keys") && !arguments.has("--open"))
    return fail("--keys SCRIPT or --open BOARD is needed");
  if (arguments.has("--keys") && !readRecord(arguments.get("--keys"), script, error))
    return fail(error);
  // A board to open first, as 開く opens one: a PNG zukei saved or a key script.
  LessonRecord opened;
  if (arguments.has("--open") && !openBoard(arguments.get("--open"), opened, error))
    return fail(error);
  if ((arguments.has("--replicas") &&
       (!parseCount(arguments.get("--replicas"), replicas) || replicas < 1 || replicas > 5)) ||
      (arguments.has("--pause-ms") && !parseCount(arguments.get("--pause-ms"), pauseMs)))
    return fail("--replicas needs 1 to 5, --pause-ms a whole number");
  const std::unique_ptr<BrokerLink> link = connectLink(room, error);
  if (!link) return fail(error, kNoLink);
  TeacherRoom teacher(*link, room.id);
  if (!teacher.open(int(replicas), error)) return fail(error, kNoLink);
  say("room " + room.id);

  const StopFlag stop = catchStopSignals();
  TeachingBoard board(teacher, view);
  if (arguments.has("--open")) {
    if (!board.open(opened.text(), error)) return fail(error, kNoLink);
    say("opened " + std::to_string(board.actions()) + " " + digestText(board.digests().back()));
  }
  for (const std::string& action : splitActions(script)) {
    if (*stop != 0) break;
    if (!board.act(action, error)) return fail(error, kNoLink);
    say("action " + std::to_string(board.actions()) + " " + digestText(board.digests().back()));
    if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  const uint64_t number = board.actions();
  const Image& picture = board.picture();
  say("published " + std::to_string(number));
  if (arguments.has("--png") && !writePng(arguments.get("--png"), picture, error))
    return fail(error);
  return 0;
}

int follow(const Arguments& arguments) {
  Room room;
  HeadlessOutput view;
  std::string error;
  int64_t wanted = -1;
  if (!readRoom(arguments, room, error) || !parseView(arguments, view, error)) return fail(error);
  if (arguments.has("--actions") && !parseCount(arguments.get("--actions"), wanted))
    return fail("--actions needs a whole number");
  const std::unique_ptr<BrokerLink> link = connectLink(room, error);
  if (!link) return fail(error, kNoLink);

  FollowingBoard board(*link, room.id, view);
  std::atomic<int64_t> applied{0};
  const auto onPicture = [&](uint64_t number, uint64_t digest) {
    say("action " + std::to_string(number) + " " + digestText(digest));
    applied = int64_t(number);
  };
  const StopFlag stop = catchStopSignals();
  if (!board.start(error, onPicture, note, note)) return fail(error, kNoLink);
  while (*stop == 0 && !board.gone() && (wanted < 0 || applied.load() < wanted))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  board.stop();
  if (!board.fault().empty()) return fail(board.fault(), 1);
  // The board as it stands is the device's own, also when the room went away.
  if (arguments.has("--png") && !writePng(arguments.get("--png"), board.picture(), error))
    return fail(error);
  return board.gone() ? kNoLink : 0;
}

int handIn(const Arguments& arguments) {
  Room room;
  KeyScript script;
  std::string error;
  if (!readRoom(arguments, room, error)) return fail(error);
  if (!arguments.has("--keys") || !arguments.has("--name"))
    return fail("--name NAME and --keys SCRIPT are needed");
  if (!readRecord(arguments.get("--keys"), script, error)) return fail(error);
  const std::unique_ptr<BrokerLink> link = connectLink(room, error);
  if (!link) return fail(error, kNoLink);
  if (!handInBoard(*link, room.id, arguments.get("--name"), scriptWords(script, 0, script.size()),
                   error))
    return fail(error, kNoLink);
  say("handed in");
  return 0;
}

// The teacher's list: every hand-in with the digest of its small picture (scale 0.25);
// --spotlight NAME shows that one full size (its PNG), as 注目 does on the board.
int handIns(const Arguments& arguments) {
  Room room;
  HeadlessOutput view;
  std::string error;
  int64_t count = 0;
  if (!readRoom(arguments, room, error) || !parseView(arguments, view, error)) return fail(error);
  if (!arguments.has("--count") || !parseCount(arguments.get("--count"), count))
    return fail("--count N: how many hand-ins to wait for");
  const std::unique_ptr<BrokerLink> link = connectLink(room, error);
  if (!link) return fail(error, kNoLink);
  TeacherRoom teacher(*link, room.id);
  std::mutex mutex;
  std::vector<HandIn> received;
  const auto onHandIn = [&](const HandIn& handIn) {
    std::lock_guard lock(mutex);
    received.push_back(handIn);
  };
  if (!teacher.receiveHandIns(onHandIn, note, error)) return fail(error, kNoLink);
  const StopFlag stop = catchStopSignals();
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (int64_t(received.size()) >= count) break;
    }
    if (*stop != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::lock_guard lock(mutex);
  HeadlessOutput small;
  small.scale = 0.25;
  for (const HandIn& handIn : received) {
    KeyScript record;
    Image picture;
    checkRecordWords(handIn.record, record, error);
    if (!renderRecord(record, small, picture, error)) return fail(error, 1);
    say("hand-in " + printableText(handIn.name) + " " + digestText(pictureDigest(picture)));
    if (arguments.get("--spotlight") != handIn.name) continue;
    if (!renderRecord(record, view, picture, error)) return fail(error, 1);
    say("spotlight " + printableText(handIn.name) + " " + digestText(pictureDigest(picture)));
    if (arguments.has("--png") && !writePng(arguments.get("--png"), picture, error))
      return fail(error);
  }
  return 0;
}

int joinAddress(const Arguments& arguments) {
  Room room;
  std::string error;
  if (!readRoom(arguments, room, error)) return fail(error);
  if (!arguments.has("--page")) return fail("--page URL of the follower page is needed");
  if (room.credentials.pupilPassword.empty() || room.credentials.websocket.empty())
    return fail("the teacher's credentials name the pupils' password and the WebSocket");
  JoinAddress address{arguments.get("--page"), room.id, room.credentials.websocket, "pupil",
                      room.credentials.pupilPassword};
  say(formatJoinAddress(address));
  return 0;
}

// The teaching page's address, from the teacher's credentials: for the teacher's own device.
int teachAddress(const Arguments& arguments) {
  if (!arguments.has("--credentials") || !arguments.has("--page"))
    return fail("--credentials FILE and --page URL of the teaching page are needed");
  ClassCredentials credentials;
  std::string error;
  if (!loadCredentials(arguments.get("--credentials"), credentials, error)) return fail(error);
  if (credentials.pupilPassword.empty() || credentials.websocket.empty())
    return fail("the teacher's credentials name the pupils' password and the WebSocket");
  say(formatTeachAddress(arguments.get("--page"), credentials.websocket, credentials.user,
                         credentials.password, credentials.pupilPassword));
  return 0;
}

#if ZUKEI_HAVE_WINDOW
// The teacher's board in a window: the lesson as zukei runs it, with the class panel (F5
// 配信, F6 提出 and 注目). The room's id and each action sent go to standard output, the
// link's trouble to standard error; the passwords go nowhere but to the broker.
int teachInWindow(int argc, char** argv) {
  std::string credentialsFile, page, error;
  std::vector<std::string> rest;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--credentials" || option == "--page") {
      if (i + 1 >= argc) return fail(option + " needs a value");
      (option == "--page" ? page : credentialsFile) = argv[++i];
    } else {
      rest.push_back(option);
    }
  }
  if (credentialsFile.empty() || page.empty())
    return fail("--credentials FILE (the teacher's) and --page URL of the follower page are needed");
  Options options;
  if (!parseCommandLine(rest, options, error)) return fail(error);
  if (options.headless || options.help) return fail("the teaching window has no --headless or --help");
  ClassCredentials credentials;
  if (!loadCredentials(credentialsFile, credentials, error)) return fail(error);
  if (credentials.pupilPassword.empty() || credentials.websocket.empty())
    return fail("the teacher's credentials name the pupils' password and the WebSocket");
  ClassTeacher teacher(credentials, page, WindowPlatform::wake, say, note);
  ClassPanel panel(teacher);
  return runWindow(options, &panel, [&teacher](RecordCommand command, const LessonRecord& record) {
    teacher.recordChanged(command, record);
  });
}
#endif

}  // namespace

int classMain(int argc, char** argv) {
#if ZUKEI_HAVE_WINDOW
  // The window's options are zukei's own, read by zukei's command line.
  if (argc >= 2 && std::string(argv[1]) == "window") return teachInWindow(argc, argv);
#endif
  Arguments arguments;
  std::string error;
  if (!parseArguments(argc, argv, arguments, error)) {
    std::cerr << kUsage;
    return fail(error);
  }
  if (arguments.command == "room") {
    say(newRoomId());
    return 0;
  }
  if (arguments.command == "join-address") return joinAddress(arguments);
  if (arguments.command == "teach-address") return teachAddress(arguments);
  if (arguments.command == "teach") return teach(arguments);
  if (arguments.command == "follow") return follow(arguments);
  if (arguments.command == "hand-in") return handIn(arguments);
  if (arguments.command == "hand-ins") return handIns(arguments);
  std::cerr << kUsage;
  return fail("unknown command " + arguments.command);
}

}  // namespace zukei

int main(int argc, char** argv) {
  const int status = zukei::classMain(argc, argv);
  zukei::stopClassClient();
  return status;
}
