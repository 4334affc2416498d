#pragma once

#include <stdexcept>
#include <string>

namespace opf {

/// Root of every exception the program raises itself. The message is the text
/// shown to the user or written to the log.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message), message_(message) {}
    const char* what() const noexcept override { return message_.c_str(); }
    /// The class name as it appears in logs and step errors ("EScorelon", ...).
    virtual const char* ClassName() const noexcept { return "Exception"; }
    /// Puts a text before the message; for handlers that add context and
    /// rethrow the same exception.
    void PrefixMessage(const std::string& prefix) { message_ = prefix + message_; }
    /// What the other side of a failed exchange (the school website) said in
    /// its own words, for the user to read instead of the message; empty
    /// when it said nothing of its own, and for every failure of the program
    /// itself.
    virtual std::string RemoteMessage() const { return {}; }
    /// Why it failed, in words for the user: what the other side said
    /// (RemoteMessage), or a sentence of the program's own saying why for an
    /// exchange that got no reply at all or a reply with an error code and
    /// no words of its own; empty for every failure of the program itself
    /// (its message tells those).
    virtual std::string Why() const { return RemoteMessage(); }

private:
    std::string message_;
};

/// The RemoteMessage of `e` when it is one of the program's exceptions;
/// empty otherwise.
std::string RemoteMessage(const std::exception& e);
/// The Why of `e` when it is one of the program's exceptions; empty
/// otherwise.
std::string Why(const std::exception& e);
/// The Why of `e` when there is one, else its what().
std::string WhyOrWhat(const std::exception& e);

/// A text or number that cannot be converted (dates, numbers, enumeration names).
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

/// A division by zero in fixed-point arithmetic.
class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Division by zero") {}
    const char* ClassName() const noexcept override { return "EZeroDivide"; }
};

/// A broken contract inside the framework (the "not implemented" texts of the
/// no-op layer, unknown visitor groups, ...).
class EAssertion : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EAssertion"; }
};

}  // namespace opf
