// Where a headless run's outputs land, for every kind of target a command line can name:
// the right bytes in the right place and nothing else touched, or status 2 and nothing
// touched. Device targets are nodes made in the test's own folder, never the machine's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "headless_file_snapshot.h"
#include "headless_process.h"

namespace zukei::testing {
namespace {

namespace fs = std::filesystem;

// Another user's id, for a file the runner does not own (only root can make one).
constexpr uid_t kOtherUser = 65534;

// Reads until the end of the file; a file that cannot be opened gives "". On a FIFO the open waits
// for a writer and the reading lasts until the writing end is closed, which the FIFO test relies
// on.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Empties an existing file first but keeps its inode, mode and links. The temporary stream is
// closed at the end of the statement, so the bytes are in the file before the next step looks at
// it.
void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// What one path must hold after the run: a file with this content, and this mode and
// owner when they are given.
struct Expected {
  Expected(const std::string* content, mode_t mode = 0, std::optional<uid_t> owner = {})
      : content(content), mode(mode), owner(owner) {}
  // Borrowed: it points at the fixture's log or png, which outlives the comparison.
  const std::string* content;
  // 0 leaves the mode unchecked.
  mode_t mode;
  // Empty leaves the owner unchecked; 0 could not say that, as it is root's id.
  std::optional<uid_t> owner;
};

// Gives each test a folder that holds just the script s.keys, plus the bytes a run of that script
// should write. GoogleTest makes a new fixture for every test, so the reference run is repeated
// each time.
struct TargetFixture : ::testing::Test {
  fs::path folder;
  std::string script;
  // What a run of the script writes, from a plain run into new files.
  std::string log, png;

  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "zukei-targets-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself and makes the folder with mode 0700.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = fs::canonical(pattern);
    script = path("s.keys");
    writeFile(script, "a right move 200 150 press none release 1\n");
    // The reference comes from the same program as the tests, so they check where the bytes land
    // and that they repeat, not that the picture is right.
    const ProcessEnd end = runZukei({"--headless", "--keys", script, "--log-calls",
                                     path("reference.log"), "--png", path("reference.png")});
    ASSERT_EQ(end.status, 0) << end.err;
    log = readFile(path("reference.log"));
    png = readFile(path("reference.png"));
    // Without these checks an empty reference would match an empty output. The escape \x89 ends
    // before P, which is no hexadecimal digit.
    ASSERT_TRUE(log.ends_with("PsEND 0\n")) << log;
    ASSERT_EQ(png.substr(0, 4), "\x89PNG");
    fs::remove(path("reference.log"));
    fs::remove(path("reference.png"));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::string path(const std::string& name) const { return (folder / name).string(); }

  std::vector<std::string> headless(std::vector<std::string> outputs) const {
    std::vector<std::string> args = {"--headless", "--keys", script};
    args.insert(args.end(), outputs.begin(), outputs.end());
    return args;
  }

  // Every path not in changed is as it was; each one in it holds what it says.
  void expectFolder(const FolderSnapshot& before, const std::map<std::string, Expected>& changed,
                    const std::string& label) const {
    // Expected paths are checked first and struck from both copies; what is left over has to match
    // exactly. FileEntry compares the inode too, so a file replaced by one with the same bytes
    // counts as changed unless it is named in changed.
    FolderSnapshot after = snapshotFolder(folder);
    FolderSnapshot unchanged = before;
    for (const auto& [name, expected] : changed) {
      const auto found = after.find(name);
      if (found == after.end()) {
        ADD_FAILURE() << label << ": " << name << " is missing";
        // The name stays in unchanged, so a file that existed before is also reported below as
        // gone.
        continue;
      }
      const FileEntry& entry = found->second;
      EXPECT_EQ(entry.type, 'f') << label << ": " << name;
      // A plain true or false keeps the bytes of a picture out of the failure message, which gives
      // their number instead.
      EXPECT_TRUE(entry.content == *expected.content)
          << label << ": " << name << " holds " << entry.content.size() << " bytes";
      if (expected.mode != 0) {
        EXPECT_EQ(entry.mode, expected.mode) << label << ": " << name;
      }
      if (expected.owner) {
        EXPECT_EQ(entry.owner, *expected.owner) << label << ": " << name;
      }
      after.erase(name);
      unchanged.erase(name);
    }
    // The folder's own entry "." takes part as well; new files do not alter it, as it holds
    // neither a link count nor times.
    for (const auto& [name, entry] : after) {
      const auto old = unchanged.find(name);
      if (old == unchanged.end())
        ADD_FAILURE() << label << ": " << name << " appeared: " << entry;
      else if (!(old->second == entry))
        ADD_FAILURE() << label << ": " << name << " changed from " << old->second << " to "
                      << entry;
    }
    for (const auto& [name, entry] : unchanged)
      if (!after.contains(name)) ADD_FAILURE() << label << ": " << name << " went: " << entry;
  }
};

bool isRoot() { return ::geteuid() == 0; }

// One run and what must come of it. setUp fills the folder before the snapshot is taken, so its
// files count as old; outputs gives the arguments that follow the script; changed lists the paths
// allowed to differ afterwards.
struct TargetCase {
  const char* label;
  std::function<void(TargetFixture&)> setUp;
  std::function<std::vector<std::string>(const TargetFixture&)> outputs;
  int status;
  // The message on standard error ("" for none); DIR stands for the folder.
  std::string err;
  std::function<std::map<std::string, Expected>(const TargetFixture&)> changed;
  // Points at the log or png member; null means that standard output must stay empty.
  std::string TargetFixture::*out = nullptr;  // what standard output must hold, if anything
};

// Turns "DIR/sub" into "/tmp/x/sub" for the folder /tmp/x, at each place DIR stands.
std::string withFolder(std::string text, const std::string& folder) {
  for (size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, folder);
  return text;
}

TEST_F(TargetFixture, EveryKindOfTargetGetsTheRightBytesOrIsRefusedUntouched) {
  const auto none = [](const TargetFixture&) { return std::map<std::string, Expected>{}; };
  const auto nothing = [](TargetFixture&) {};
  // File names on Linux hold at most 255 bytes. 250 fits, but leaves room for just five more, so a
  // helper file named by adding six characters to it would fail; with "123456" added the name has
  // 256 bytes and is one too long.
  const std::string longName(250, 'n');
  const TargetCase cases[] = {
      {"new files", nothing,
       [](const TargetFixture& f) {
         return std::vector<std::string>{"--log-calls", f.path("new.log"), "--png", f.path("new.png")};
       },
       0, "",
       [](const TargetFixture& f) {
         return std::map<std::string, Expected>{{"new.log", {&f.log}},
                                                {"new.png", {&f.png}}};
       }},
      {"existing files keep their mode and owner",
       [](TargetFixture& f) {
         writeFile(f.path("old.log"), "old log");
         writeFile(f.path("old.png"), "old picture");
         ::chmod(f.path("old.log").c_str(), 0600);
         ::chmod(f.path("old.png").c_str(), 0640);
         if (isRoot()) ::chown(f.path("old.log").c_str(), kOtherUser, kOtherUser);
       },
       [](const TargetFixture& f) {
         return std::vector<std::string>{"--log-calls", f.path("old.log"), "--png", f.path("old.png")};
       },
       0, "",
       [](const TargetFixture& f) {
         Expected log{&f.log, 0600};
         if (isRoot()) log.owner = kOtherUser;
         return std::map<std::string, Expected>{{"old.log", log},
                                                {"old.png", {&f.png, 0640}}};
       }},
      {"a symbolic link is written through to its target",
       [](TargetFixture& f) {
         writeFile(f.path("target.log"), "old log");
         fs::create_symlink("target.log", f.path("link.log"));
         fs::create_directories(f.folder / "sub");
         fs::create_directories(f.folder / "pictures");
         // A link's relative target counts from the link's own folder: from sub, this leads to
         // pictures/made.png, which does not exist yet.
         fs::create_symlink("../pictures/made.png", f.folder / "sub" / "link.png");
       },
       [](const TargetFixture& f) {
         return std::vector<std::string>{"--log-calls", f.path("link.log"), "--png",
                                         f.path("sub/link.png")};
       },
       0, "",
       [](const TargetFixture& f) {
         // The links stay links; the one to a file yet to be made makes it.
         return std::map<std::string, Expected>{{"target.log", {&f.log}},
                                                {"pictures/made.png", {&f.png}}};
       }},
      {"a file with two hard links is refused",
       [](TargetFixture& f) {
         writeFile(f.path("a.log"), "old log");
         // Both names now share one inode. A new file put in place of a.log would leave b.log with
         // the old bytes.
         fs::create_hard_link(f.path("a.log"), f.path("b.log"));
       },
       [](const TargetFixture& f) {
         return std::vector<std::string>{"--log-calls", f.path("a.log"), "--png", f.path("p.png")};
       },
       2,
       "zukei: cannot write call log DIR/a.log: the file has 2 hard links, which replacing it "
       "would split\n",
       none},
      {"standard output takes the log", nothing,
       [](const TargetFixture& f) {
         return std::vector<std::string>{"--log-calls", "-", "--png", f.path("p.png")};
       },
       0, "",
       [](const TargetFixture& f) {
         return std::map<std::string, Expected>{{"p.png", {&f.png}}};
       },
       &TargetFixture::log},
      {"standard output takes the picture", nothing,
       [](const TargetFixture&) { return std::vector<std::string>{"--png", "-"}; }, 0, "", none,
       &TargetFixture::png},
      {"a folder is refused", [](TargetFixture& f) { fs::create_directory(f.folder / "sub"); },
       [](const TargetFixture& f) {
         // x.log is a good target, but the refused picture must keep it from being made.
         return std::vector<std::string>{"--log-calls", f.path("x.log"), "--png", f.path("sub")};
       },
       2, "zukei: cannot write PNG DIR/sub: Is a directory\n", none},
      {"a missing folder is refused", nothing,
       [](const TargetFixture& f) {
         return std::vector<std::string>{"--log-calls", f.path("no/x.log"), "--png", f.path("x.png")};
       },
       2, "zukei: cannot write call log DIR/no/x.log: No such file or directory\n", none},
      {"one file under two names is refused",
       [](TargetFixture& f) { writeFile(f.path("same.out"), "old"); },
       [](const TargetFixture& f) {
         // path does not tidy the name, so the two arguments differ as text and still lead to one
         // file.
         return std::vector<std::string>{"--log-calls", f.path("same.out"), "--png",
                                         f.path("./same.out")};
       },
       2, "zukei: --log-calls DIR/same.out and --png DIR/./same.out name the same file\n", none},
      {"one new file under two names is refused", nothing,
       [](const TargetFixture& f) {
         // Up from the folder and back into it by name. The file does not exist yet, so there is
         // no inode of its own to compare.
         return std::vector<std::string>{"--log-calls", f.path("new.out"), "--png",
                                         f.path("../" + f.folder.filename().string() + "/new.out")};
       },
       2,
       "zukei: --log-calls DIR/new.out and --png DIR/../" + std::string("FOLDER") +
           "/new.out name the same file\n",
       none},
      {"the script is refused, by its name or through a link",
       [](TargetFixture& f) { fs::create_symlink("s.keys", f.path("keys.link")); },
       [](const TargetFixture& f) {
         return std::vector<std::string>{"--png", f.path("keys.link")};
       },
       2, "zukei: --png DIR/keys.link and --keys DIR/s.keys name the same file\n", none},
      {"the script is refused as the log", nothing,
       [](const TargetFixture& f) { return std::vector<std::string>{"--log-calls", f.script}; },
       2, "zukei: --log-calls DIR/s.keys and --keys DIR/s.keys name the same file\n", none},
      {"a name as long as a name may be", nothing,
       [longName](const TargetFixture& f) {
         return std::vector<std::string>{"--log-calls", f.path(longName)};
       },
       0, "",
       [longName](const TargetFixture& f) {
         return std::map<std::string, Expected>{{longName, {&f.log}}};
       }},
      {"a name longer than a name may be", nothing,
       [longName](const TargetFixture& f) {
         return std::vector<std::string>{"--png", f.path(longName + "123456")};
       },
       2, "zukei: cannot write PNG DIR/" + longName + "123456: File name too long\n", none},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.label);
    c.setUp(*this);
    // Taken after setUp and before the run, so that differences come from the run alone.
    const FolderSnapshot before = snapshotFolder(folder);
    const ProcessEnd end = runZukei(headless(c.outputs(*this)));
    EXPECT_EQ(end.status, c.status) << end.err;
    std::string err = withFolder(c.err, folder.string());
    // FOLDER is the last part of the folder's path, for the case that goes up and down again.
    for (size_t at; (at = err.find("FOLDER")) != std::string::npos;)
      err.replace(at, 6, folder.filename().string());
    EXPECT_EQ(end.err, err);
    if (c.out) {
      EXPECT_TRUE(end.out == this->*c.out) << "standard output: " << end.out.size() << " bytes";
    } else {
      EXPECT_EQ(end.out, "");
    }
    expectFolder(before, c.changed(*this), c.label);
    // The next case starts from an empty folder but for the script.
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename() != "s.keys") fs::remove_all(entry.path());
  }
}

TEST_F(TargetFixture, AFifoGetsTheLogAsTheRunWritesIt) {
  ASSERT_EQ(::mkfifo(path("log.fifo").c_str(), 0644), 0);
  const FolderSnapshot before = snapshotFolder(folder);
  // Opening one end of a FIFO waits for the other end, so the reader needs a thread of its own
  // while this one waits for the run.
  std::string received;
  // The run waits for a reader before the lesson starts.
  std::thread reader([&] { received = readFile(path("log.fifo")); });
  const ProcessEnd end =
      runZukei(headless({"--log-calls", path("log.fifo"), "--png", path("p.png")}));
  // The reader finishes when the writing end closes; received may be read only after the join.
  reader.join();
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_TRUE(received == log) << received.size() << " bytes";
  // log.fifo is not listed, so it has to be the same FIFO as before, not a file put in its place.
  expectFolder(before, {{"p.png", {&png}}}, "FIFO");
}

TEST_F(TargetFixture, ANullDeviceIsWrittenAndStaysADevice) {
  if (!isRoot()) GTEST_SKIP() << "making a device node needs root";
  for (const char* name : {"log.null", "png.null"}) {
    // Device 1, 3 is Linux's null device. Even root may be refused here, for instance in a
    // container.
    if (::mknod(path(name).c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
  }
  const FolderSnapshot before = snapshotFolder(folder);
  const ProcessEnd end =
      runZukei(headless({"--log-calls", path("log.null"), "--png", path("png.null")}));
  EXPECT_EQ(end.status, 0) << end.err;
  expectFolder(before, {}, "null device");
}

// An access ACL in the kernel's form (system.posix_acl_access): the owner, one more user, the
// group, the mask and others, with these permissions.
std::string accessAcl(uid_t user, int ownerPerm, int userPerm, int groupPerm, int maskPerm,
                      int otherPerm) {
  std::string value;
  // Lowest byte first: word(2, 4) gives 02 00 00 00. With 8 bytes for each of the five entries the
  // value has 4 + 5 * 8 = 44 bytes.
  const auto word = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) value += char((v >> (8 * i)) & 0xFF);
  };
  const auto entry = [&](uint16_t tag, int perm, uint32_t id) {
    word(tag, 2);
    word(uint32_t(perm), 2);
    word(id, 4);
  };
  constexpr uint32_t kNoId = 0xFFFFFFFF;
  word(2, 4);  // the format's version
  // The kernel takes the entries in this order alone and refuses others as invalid.
  entry(0x01, ownerPerm, kNoId);
  entry(0x02, userPerm, user);
  entry(0x04, groupPerm, kNoId);
  entry(0x10, maskPerm, kNoId);
  entry(0x20, otherPerm, kNoId);
  return value;
}

std::optional<std::string> attribute(const fs::path& path, const char* name) {
  // A value over 4096 bytes makes getxattr fail, and then counts as missing like an attribute that
  // is not there.
  std::string value(4096, '\0');
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(size_t(size));
  return value;
}

// A replaced output keeps the extended attributes of the file it replaces: the access that
// an ACL grants another user, a user's own attribute. Each where the file system holds it.
TEST_F(TargetFixture, AReplacedFileKeepsItsAclAndExtendedAttributes) {
  const struct {
    const char* name;
    std::string value;
  } attributes[] = {
      {"system.posix_acl_access", accessAcl(kOtherUser, 6, 6, 4, 6, 0)},
      {"user.zukei.note", "Klasse 2b"},
  };
  for (const auto& a : attributes) {
    SCOPED_TRACE(a.name);
    for (const char* name : {"old.log", "old.png"}) {
      // The second pass finds the files of the first, so content and mode are set back.
      writeFile(path(name), "old");
      ::chmod(path(name).c_str(), 0640);
    }
    // A file system may take one attribute and not the other; a refused one is passed over and the
    // loop goes on.
    if (::setxattr(path("old.log").c_str(), a.name, a.value.data(), a.value.size(), 0) != 0 ||
        ::setxattr(path("old.png").c_str(), a.name, a.value.data(), a.value.size(), 0) != 0) {
      std::cout << "skipped: this file system does not hold " << a.name << ": "
                << std::strerror(errno) << "\n";
      continue;
    }
    // Both files got the same value and mode, so old.log speaks for the two.
    const std::optional<std::string> before = attribute(path("old.log"), a.name);
    struct stat old {};
    // Read after the ACL is set, because its mask becomes the group bits of the mode: 0640 with
    // mask 6 turns into 0660.
    ASSERT_EQ(::stat(path("old.log").c_str(), &old), 0);
    const ProcessEnd end =
        runZukei(headless({"--log-calls", path("old.log"), "--png", path("old.png")}));
    EXPECT_EQ(end.status, 0) << end.err;
    for (const char* name : {"old.log", "old.png"}) {
      EXPECT_EQ(attribute(path(name), a.name), before) << name;
      struct stat now {};
      ASSERT_EQ(::stat(path(name).c_str(), &now), 0);
      EXPECT_EQ(now.st_mode, old.st_mode) << name;
    }
    // Shows that the run did write; an untouched file would keep its attributes too.
    EXPECT_TRUE(readFile(path("old.log")) == log);
  }
}

// Mounts in a mount namespace of this test process alone, so that nothing is left mounted
// whatever happens to the test. False with the reason where mounting is not allowed.
bool inOwnMountNamespace(std::string& why) {
  // The order matters: unshare first, or the change to private would hit the machine's own mounts.
  // Private then keeps later mounts from spreading back where / is shared. A child process started
  // afterwards inherits the namespace, so the run sees the mounts.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

bool mountOrSay(const char* source, const fs::path& where, const char* type, unsigned long flags,
                const char* options, std::string& why) {
  if (::mount(source, where.c_str(), type, flags, options) == 0) return true;
  why = std::strerror(errno);
  return false;
}

// A small file system of its own.
bool mountSmallDisk(const fs::path& where, std::string& why) {
  return inOwnMountNamespace(why) && mountOrSay("tmpfs", where, "tmpfs", 0, "size=64k", why);
}

TEST_F(TargetFixture, AFullDiskFailsTheRunAndLeavesBothOldFilesAsTheyWere) {
  fs::create_directory(folder / "full");
  std::string why;
  if (!mountSmallDisk(folder / "full", why)) GTEST_SKIP() << "cannot mount a tmpfs: " << why;
  // A log far larger than the disk, and a picture whose old version must survive.
  std::string longScript;
  // 2000 times 11 characters, 22000 in all. The script lies outside the small disk, so it takes
  // none of the 64k.
  for (int i = 0; i < 2000; ++i) longScript += "right left ";
  writeFile(path("long.keys"), longScript + "1\n");
  writeFile(path("precious.png"), "the old picture");
  writeFile(path("precious.log"), "the old log");
  // Each case sends one output to the small disk and the other over an existing file, which must
  // survive the failure of its partner. The picture is enlarged by --scale 3 to outgrow 64k.
  const struct {
    const char* label;
    std::vector<std::string> outputs;
    std::string err;
  } cases[] = {
      {"the log", {"--log-calls", path("full/x.log"), "--png", path("precious.png")},
       "zukei: cannot write call log " + path("full/x.log") + ": No space left on device\n"},
      {"the picture",
       {"--log-calls", path("precious.log"), "--png", path("full/x.png"), "--scale", "3"},
       "zukei: cannot write PNG " + path("full/x.png") + ": No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Covers the mounted folder too, so a half-written file left on the small disk would show as
    // new.
    const FolderSnapshot before = snapshotFolder(folder);
    std::vector<std::string> args = {"--headless", "--keys", path("long.keys")};
    args.insert(args.end(), c.outputs.begin(), c.outputs.end());
    const ProcessEnd end = runZukei(args);
    EXPECT_EQ(end.status, 2);
    EXPECT_EQ(end.err, c.err);
    expectFolder(before, {}, c.label);
  }
  ::umount2(path("full").c_str(), MNT_DETACH);
}

// Two paths to one folder that no link explains: the second folder is the first, bind-mounted.
// Two new files under them are one file, and the run is refused before either is made.
TEST_F(TargetFixture, TwoNewNamesInOneFolderMountedTwiceAreRefused) {
  fs::create_directory(folder / "b1");
  fs::create_directory(folder / "b2");
  std::string why;
  // For a bind mount the kernel ignores the type, so null will do.
  if (!inOwnMountNamespace(why) || !mountOrSay(path("b1").c_str(), folder / "b2", nullptr, MS_BIND, nullptr, why))
    GTEST_SKIP() << "cannot bind-mount here: " << why;
  const FolderSnapshot before = snapshotFolder(folder);
  // Resolving links leaves b1/new and b2/new apart; what the two paths share is the device and
  // inode of their folder.
  const ProcessEnd end = runZukei(headless({"--log-calls", path("b1/new"), "--png", path("b2/new")}));
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(end.err, "zukei: --log-calls " + path("b1/new") + " and --png " + path("b2/new") +
                         " name the same file\n");
  expectFolder(before, {}, "bind mount");
  ::umount2(path("b2").c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace zukei::testing
