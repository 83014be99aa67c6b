// An output of a run. A file target is written under a hidden temporary name beside it
// (".NAME.XXXXXX", so the rename is atomic) and only put in place by commit(): until then
// the target is untouched, and dropped without commit() the temporary file is removed.
// A stream target (standard output, a character device, a FIFO) is written directly.
#pragma once

#include <string>

#include "interruptible_io.h"
#include "output_target.h"

namespace zukei {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file of a file target, with the mode, owner and extended
  // attributes (its ACL among them) of the file it will replace, or opens a stream target
  // (waiting for a FIFO's reader). On failure gives false and the reason; a stop request
  // while waiting gives false too.
  bool open(const OutputTarget& target, StopFlag stop, std::string& reason);

  // Writes data; after the first failure writes nothing more. False when it failed.
  bool write(const char* data, size_t size);
  // Completes a temporary file: on the disk and closed. False when anything failed.
  bool finish();
  bool failed() const { return !reason_.empty(); }
  // Why the writes failed: "No space left on device".
  const std::string& reason() const { return reason_; }

  const OutputTarget& target() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }

  // Puts a finished temporary file in place; the file it replaces is kept aside until
  // keep() or undo(). Nothing to do for a stream.
  bool commit();
  // Puts the replaced file back (or removes the new one) after a commit.
  void undo();
  // Drops the replaced file: the commit is final.
  void keep();
  // Removes the temporary file, if any is left.
  void discard();

 private:
  void failWith(int error);

  OutputTarget target_;
  int fd_ = -1;
  bool ownsFd_ = false;
  StopFlag stop_ = nullptr;
  std::string temporary_;
  std::string reason_;
  // After commit(): the temporary name holds the replaced file (a rename exchange), or the
  // target did not exist before.
  bool oldFileAside_ = false;
  bool createdTarget_ = false;
};

}  // namespace zukei
