// Where an output named on the command line goes, found before anything is written.
//
// A regular file (or a new one) is replaced whole: written under a temporary name beside it
// and renamed onto it. A symbolic link is followed to its target, which is what gets
// replaced. A character device, a FIFO and "-" (standard output) are written directly.
// Anything else, and a file whose replacement would change more than that file, is refused.
#pragma once

#include <sys/types.h>

#include <string>

namespace zukei {

// What a name stands for, to tell two names of one file apart from two files. A file still
// to be made is its folder's device and inode with its own name, so that two paths to one
// folder (links, bind mounts) still name one new file.
struct FileIdentity {
  bool exists = false;  // exists: the file's device and inode; otherwise its folder's
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // a file still to be made: its name in that folder

  bool sameFile(const FileIdentity& other) const;
};

struct OutputTarget {
  enum class Kind { File, Stream };
  std::string name;  // as given
  Kind kind = Kind::File;
  // File: the path to replace, symbolic links followed; Stream: the path to open, empty
  // for standard output.
  std::string path;
  bool exists = false;  // File: a file is there, whose mode and owner the new one keeps
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  FileIdentity identity;
};

// Finds where name writes to. On failure gives false and the reason, without the name:
// "No such file or directory", "Is a directory".
bool resolveOutput(const std::string& name, OutputTarget& target, std::string& reason);

// The identity of an existing file (links followed); false if it cannot be looked at.
bool identifyFile(const std::string& path, FileIdentity& identity);

}  // namespace zukei
