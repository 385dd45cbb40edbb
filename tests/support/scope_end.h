#pragma once
// Runs a test's clean-up (closing its windows, putting back the design or the
// environment it changed) when the scope ends, however the test leaves it: a
// failing ASSERT returns from the test body at once, and the tests after it
// must not inherit what it left open.
#include <utility>

template <class F>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(F f) : f_(std::move(f)) {}
  ~AtScopeEnd() { f_(); }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  F f_;
};
