// Small consoles for the headless tests: one that does nothing and gives fixed input, one
// that lets a test make any operation throw.
#pragma once

#include <functional>
#include <string>

#include "console.h"

namespace zukei::testing {

// Each override passes its own name to hook() before anything else, and hook() calls `before` when
// a test has set one. Drawing and bookkeeping calls then do nothing more, while the key and mouse
// calls return the public fields. An exception thrown by `before` leaves through the operation, so
// a test can make one chosen operation fail by comparing the name.
class QuietConsole : public Console {
 public:
  // Reading does not use it up: the same key comes back until the test changes it.
  std::string key;          // what PfINKEY24 and PfINPUT241 give
  int32_t mouse = 0;        // what PfMOUSE1 and PfMOUSE2 give
  // The name arrives as a C string, so compare its text and not the pointer.
  std::function<void(const char* operation)> before;  // called first by every operation

  void PsWINDOW1(int32_t, int32_t, float, float, int32_t, float, float) override {
    hook("PsWINDOW1");
  }
  void PsCOLOR(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
    hook("PsCOLOR");
  }
  void PsCLS(int32_t, int32_t) override { hook("PsCLS"); }
  void PsLOCATE(int32_t, int32_t, int32_t, int32_t, int32_t) override { hook("PsLOCATE"); }
  void PsPRINTs(int32_t) override { hook("PsPRINTs"); }
  void PbFldConst(const std::string&) override { hook("PbFldConst"); }
  void PsPRINT5(int32_t) override { hook("PsPRINT5"); }
  void PsPRINTend() override { hook("PsPRINTend"); }
  void PsLINE(int32_t, int32_t, float, float, int32_t, float, float, int32_t, int32_t, int32_t,
              int32_t, int32_t, int32_t) override {
    hook("PsLINE");
  }
  void PsCIRCLE(int32_t, int32_t, float, float, float, int32_t, float, int32_t, int32_t,
                int32_t, int32_t, int32_t, int32_t) override {
    hook("PsCIRCLE");
  }
  void PsSYMBOL40(int32_t, int32_t, float, float, int32_t, int32_t, int32_t, int32_t, int32_t,
                  int32_t) override {
    hook("PsSYMBOL40");
  }
  void PsCONNECT(const ConnectBlock&) override { hook("PsCONNECT"); }
  std::string PfINKEY24(int32_t) override {
    hook("PfINKEY24");
    return key;
  }
  std::string PfINPUT241(int32_t, int32_t) override {
    hook("PfINPUT241");
    return key;
  }
  int32_t PfMOUSE1(int32_t, int32_t) override {
    hook("PfMOUSE1");
    return mouse;
  }
  int32_t PfMOUSE2(int32_t, int32_t, int32_t) override {
    hook("PfMOUSE2");
    return mouse;
  }
  // Gives a string of exactly one byte: 65 gives "A", and 0 gives a NUL of length 1, not an empty
  // string.
  std::string PfCHR24(int32_t, int32_t code) override {
    hook("PfCHR24");
    return std::string(1, char(code));
  }
  // Returns normally, so the caller runs on after it unless `before` throws.
  void PsEND(int32_t) override { hook("PsEND"); }
  void PbSetCurLineDbg(int32_t) override { hook("PbSetCurLineDbg"); }
  void PbCheckTrapMsg() override { hook("PbCheckTrapMsg"); }
  void PbSetMcbMain(const ModuleDescription&) override { hook("PbSetMcbMain"); }
  void PbSetMcb(const ModuleDescription&) override { hook("PbSetMcb"); }

 private:
  void hook(const char* operation) {
    // Calling an empty std::function would throw std::bad_function_call, so a console without
    // `before` needs this test.
    if (before) before(operation);
  }
};

}  // namespace zukei::testing
