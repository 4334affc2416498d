#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "opf/fixed.h"

namespace server {

/// One argument of a remote call built from values: integers and floating
/// point become numbers, Booleans true/false, characters and texts texts, and
/// fixed-point values numbers (their value, not their count of
/// ten-thousandths). A pointer is accepted here but refused when the call is
/// built ("Unsupported argument type at pos %d : %d", with its kind number 5).
class TRPCArg {
public:
    /// The kind number of a value that cannot travel (a pointer).
    struct Unsupported {
        int kind;
    };
    using Value = std::variant<std::int64_t, std::uint64_t, bool, std::string, double, Unsupported>;

    template <std::signed_integral T>
        requires(!std::same_as<T, char>)
    TRPCArg(T value) : value_(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    TRPCArg(T value) : value_(static_cast<std::uint64_t>(value)) {}
    TRPCArg(bool value) : value_(value) {}
    TRPCArg(char value) : value_(std::string(1, value)) {}
    TRPCArg(const char* value) : value_(std::string(value)) {}
    TRPCArg(std::string value) : value_(std::move(value)) {}
    TRPCArg(std::string_view value) : value_(std::string(value)) {}
    TRPCArg(double value) : value_(value) {}
    TRPCArg(float value) : value_(static_cast<double>(value)) {}
    TRPCArg(opf::Fixed value) : value_(value.ToDouble()) {}
    TRPCArg(const void* pointer) : value_(Unsupported{5}) { (void)pointer; }

    const Value& Get() const { return value_; }

private:
    Value value_;
};

}  // namespace server
