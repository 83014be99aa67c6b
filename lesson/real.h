// A lesson variable: stored in single precision, read as double, so that every expression
// is computed in double from the stored values and every store rounds to float.
#pragma once

namespace zukei {

class Real {
 public:
  Real() = default;
  Real& operator=(double value) {
    value_ = static_cast<float>(value);
    return *this;
  }
  operator double() const { return value_; }  // NOLINT(google-explicit-constructor)
  float value() const { return value_; }

 private:
  float value_ = 0;
};

}  // namespace zukei
