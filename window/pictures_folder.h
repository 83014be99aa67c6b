// The user's pictures folder, as `xdg-user-dir PICTURES` names it (run as a program, without
// a shell), asked without ever blocking: the window goes on answering its events while the
// helper runs, and a helper that lingers or trickles is ended after a bound on the whole of
// its answer and its exit. The home folder stands in whenever the helper gives no folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace zukei {

class PicturesFolderLookup {
 public:
  // The bound on the helper's answer and exit together.
  static constexpr std::chrono::milliseconds kLimit{2000};

  // Starts the helper.
  explicit PicturesFolderLookup(std::chrono::milliseconds limit = kLimit);
  // Ends a helper still running.
  ~PicturesFolderLookup();
  PicturesFolderLookup(const PicturesFolderLookup&) = delete;
  PicturesFolderLookup& operator=(const PicturesFolderLookup&) = delete;

  // Takes what the helper has printed and sees whether it ended, waiting at most waitMs for
  // it (0: not at all); ends it once the bound has passed. True when the lookup is over.
  bool advance(int waitMs = 0);
  bool done() const { return done_; }
  // Once done: the folder to save into (the pictures folder, else the home folder), empty
  // when there is neither.
  const std::string& folder() const { return folder_; }
  // Once done: why the helper's answer was not taken, in plain words ("xdg-user-dir gave no
  // answer within 2 s"); empty when it was, or when there is no helper or it named no
  // folder, which are no faults.
  const std::string& trouble() const { return trouble_; }

 private:
  void readOutput();
  void reap();  // notes the helper's exit, without waiting for it
  void finish();
  void endHelper();

  std::chrono::steady_clock::time_point deadline_;
  std::chrono::milliseconds limit_;
  pid_t pid_ = -1;
  int output_ = -1;  // the read end of the helper's standard output
  std::string answer_;
  bool tooLong_ = false;
  bool exited_ = false;
  int status_ = 0;
  bool done_ = false;
  std::string folder_;
  std::string trouble_;
};

// The same, waited for (at most the bound).
std::string picturesFolder();

// $HOME, else the password database's home; empty when neither names a folder.
std::string homeFolder();

}  // namespace zukei
