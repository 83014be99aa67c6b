// An std::ostream onto an OutputFile, for the call log: every write goes straight to the
// file (the log gathers its lines in large pieces itself), and a failed write marks the
// stream bad while the file keeps the reason.
#pragma once

#include <ostream>
#include <streambuf>

#include "output_file.h"

namespace zukei {

class OutputStreamBuf : public std::streambuf {
 public:
  explicit OutputStreamBuf(OutputFile& file) : file_(file) {}

 protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    return file_.write(data, size_t(size)) ? size : 0;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return file_.write(&byte, 1) ? c : traits_type::eof();
  }

 private:
  OutputFile& file_;
};

class OutputStream : public std::ostream {
 public:
  explicit OutputStream(OutputFile& file) : std::ostream(nullptr), buffer_(file) {
    rdbuf(&buffer_);
  }

 private:
  OutputStreamBuf buffer_;
};

}  // namespace zukei
