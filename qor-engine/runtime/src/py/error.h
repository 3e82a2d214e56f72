#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace qor::py {

// The kinds of runtime errors, numbered as the diagnostics show them. Only `Value`
// messages are written for users; the others are internal failures.
enum class ErrorKind : std::uint8_t {
    Value = 0,
    ZeroDivision = 1,
    Overflow = 2,
    Type = 3,
    Key = 4,
    Index = 5,
    Unsupported = 6,
    Other = 7,
};

constexpr bool error_kind_has_message(ErrorKind kind) noexcept {
    return kind != ErrorKind::ZeroDivision && kind != ErrorKind::Overflow && kind != ErrorKind::Index;
}

struct PyError {
    ErrorKind kind;
    std::string message;  // empty for the kinds that carry none

    friend bool operator==(const PyError&, const PyError&) = default;
};

// What a failing operation returns: `return type_error("a number is required");`
using Failure = std::unexpected<PyError>;

inline Failure value_error(std::string message) { return Failure(PyError{ErrorKind::Value, std::move(message)}); }
inline Failure zero_division_error() { return Failure(PyError{ErrorKind::ZeroDivision, {}}); }
inline Failure overflow_error() { return Failure(PyError{ErrorKind::Overflow, {}}); }
inline Failure type_error(std::string message) { return Failure(PyError{ErrorKind::Type, std::move(message)}); }
inline Failure key_error(std::string message) { return Failure(PyError{ErrorKind::Key, std::move(message)}); }
inline Failure index_error() { return Failure(PyError{ErrorKind::Index, {}}); }
inline Failure unsupported_error(std::string message) {
    return Failure(PyError{ErrorKind::Unsupported, std::move(message)});
}
inline Failure other_error(std::string message) { return Failure(PyError{ErrorKind::Other, std::move(message)}); }

// The kind's name as diagnostics show it: "Value", "ZeroDivision", ..., "Other".
std::string_view error_kind_name(ErrorKind kind) noexcept;

// The diagnostic form written to standard error: `ZeroDivision`, or `Value("message")`.
std::string error_kind_debug(const PyError& error);

// A text between double quotes with backslash escapes for quotes, backslashes and control
// characters: how diagnostics quote a message.
std::string debug_quoted(std::string_view text);

}  // namespace qor::py
