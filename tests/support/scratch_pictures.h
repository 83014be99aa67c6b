// A scratch home and pictures folder for the tests of 保存, with a stand-in xdg-user-dir
// first on PATH: made by the constructor, with PATH and HOME pointing at them, and gone with
// the environment as it was after the destructor. A test's own helper replaces the stand-in.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace zukei::test {

class ScratchPictures {
 public:
  explicit ScratchPictures(const std::filesystem::path& under) {
    std::string pattern = (under / "zukei-save-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    root_ = pattern;
    for (const char* sub : {"bin", "home", "pictures"})
      std::filesystem::create_directories(root_ / sub);
    helper("[ \"$1\" = PICTURES ] && echo '" + (root_ / "pictures").string() + "'");
    const char* path = ::getenv("PATH");
    oldPath_ = path ? path : "";
    if (const char* home = ::getenv("HOME")) oldHome_ = home;
    ::setenv("PATH", ((root_ / "bin").string() + ":" + oldPath_).c_str(), 1);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
  }
  ~ScratchPictures() {
    ::setenv("PATH", oldPath_.c_str(), 1);
    if (oldHome_) ::setenv("HOME", oldHome_->c_str(), 1); else ::unsetenv("HOME");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchPictures(const ScratchPictures&) = delete;
  ScratchPictures& operator=(const ScratchPictures&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // The stand-in xdg-user-dir runs this shell script.
  void helper(const std::string& script) const {
    const std::filesystem::path file = root_ / "bin" / "xdg-user-dir";
    std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }

 private:
  std::filesystem::path root_;
  std::string oldPath_;
  std::optional<std::string> oldHome_;
};

}  // namespace zukei::test
