// What a call of the host or of the programs around the machine gives back when it can fail: its
// value, or why it failed. One form for every such call, so that a failure cannot be passed over:
// the class is [[nodiscard]], and the value is reached only through a check.
//
//   pc::Result<std::string> read_it(const std::string& path);
//   if (const auto text = read_it(path)) use(*text); else say(text.error());
//
// The reason is a sentence for the user ("cannot open ...: No such file or directory"), and, where
// the caller must tell one failure from another, the system's error number (errno on every host:
// the Windows host maps its own codes onto errno's), 0 when there is none.
//
// The tool's modules and the virtual DOS keep the conventions of the platform they were written
// for; this is for the code around them.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace pc {

// Why a call failed.
struct Failure {
  std::string message;
  int system_error = 0;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // The reason; empty when the call succeeded.
  const std::string& error() const { return failure_.message; }
  int system_error() const { return failure_.system_error; }
  const Failure& failure() const { return failure_; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

// A call that gives nothing back but can fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  const std::string& error() const { return failure_.message; }
  int system_error() const { return failure_.system_error; }
  const Failure& failure() const { return failure_; }

 private:
  bool failed_ = false;
  Failure failure_;
};

using Status = Result<void>;

// A call of the system that failed with `error` (errno): "WHAT: the system's reason", the
// number kept for a caller that tells one failure from another.
inline Failure system_failure(const std::string& what, int error) {
  return {what + ": " + std::strerror(error), error};
}

}  // namespace pc
