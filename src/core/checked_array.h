#pragma once
// Arrays with declared, inclusive bounds (lo..hi, both usable), as the
// project state declares its tables.
// Every access is checked: an index from outside the bounds throws
// std::out_of_range instead of reading past the array. Callers that take an
// index from a file, an import or a typed value check it first and clamp or
// refuse it; the check here is the last line of defence.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace scl {

[[noreturn]] inline void ThrowIndex(long i, long lo, long hi) {
  throw std::out_of_range("index " + std::to_string(i) + " outside " + std::to_string(lo) +
                          ".." + std::to_string(hi));
}

template <class T, int Lo, int Hi>
class Arr {
  static_assert(Hi >= Lo);

 public:
  static constexpr int lo = Lo;
  static constexpr int hi = Hi;
  static constexpr bool inRange(long i) { return i >= Lo && i <= Hi; }

  T& operator[](long i) { return v_[index(i)]; }
  const T& operator[](long i) const { return v_[index(i)]; }
  void fill(const T& x) { v_.fill(x); }
  auto begin() { return v_.begin(); }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }
  bool operator==(const Arr&) const = default;

 private:
  static std::size_t index(long i) {
    if (!inRange(i)) ThrowIndex(i, Lo, Hi);
    return static_cast<std::size_t>(i - Lo);
  }
  std::array<T, Hi - Lo + 1> v_{};
};

template <class T, int Lo1, int Hi1, int Lo2, int Hi2>
class Arr2 {
 public:
  static constexpr int lo1 = Lo1, hi1 = Hi1, lo2 = Lo2, hi2 = Hi2;
  static constexpr bool inRange(long i, long j) {
    return i >= Lo1 && i <= Hi1 && j >= Lo2 && j <= Hi2;
  }
  T& operator()(long i, long j) { return rows_[i][j]; }
  const T& operator()(long i, long j) const { return rows_[i][j]; }
  Arr<T, Lo2, Hi2>& operator[](long i) { return rows_[i]; }
  const Arr<T, Lo2, Hi2>& operator[](long i) const { return rows_[i]; }
  void fill(const T& x) {
    for (auto& r : rows_) r.fill(x);
  }
  bool operator==(const Arr2&) const = default;

 private:
  Arr<Arr<T, Lo2, Hi2>, Lo1, Hi1> rows_{};
};

template <class T, int Lo1, int Hi1, int Lo2, int Hi2, int Lo3, int Hi3>
class Arr3 {
 public:
  static constexpr bool inRange(long i, long j, long k) {
    return i >= Lo1 && i <= Hi1 && j >= Lo2 && j <= Hi2 && k >= Lo3 && k <= Hi3;
  }
  T& operator()(long i, long j, long k) { return rows_[i](j, k); }
  const T& operator()(long i, long j, long k) const { return rows_[i](j, k); }
  Arr2<T, Lo2, Hi2, Lo3, Hi3>& operator[](long i) { return rows_[i]; }
  const Arr2<T, Lo2, Hi2, Lo3, Hi3>& operator[](long i) const { return rows_[i]; }
  void fill(const T& x) {
    for (auto& r : rows_) r.fill(x);
  }
  bool operator==(const Arr3&) const = default;

 private:
  Arr<Arr2<T, Lo2, Hi2, Lo3, Hi3>, Lo1, Hi1> rows_{};
};

}  // namespace scl
