// An output file that appears whole or not at all: it is written under a temporary name in
// its target directory (so an unwritable place shows before the run starts) and renamed
// onto the target by commit(). Dropped without commit(), the temporary file is removed.
#pragma once

#include <string>

namespace zukei {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file beside target. On failure gives false and a message that
  // names target and the reason.
  bool open(const std::string& target, std::string& error);

  // The temporary file's path, to be written by name.
  const std::string& temporaryPath() const { return temporary_; }
  const std::string& target() const { return target_; }

  // Renames the temporary file onto the target.
  bool commit(std::string& error);
  // Removes the temporary file (if any is left).
  void discard();

 private:
  std::string target_;
  std::string temporary_;
};

}  // namespace zukei
