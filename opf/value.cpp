/*
 * Converts property values to the kind a class declares and renders them as text. ConvertValue
 * chooses a branch by the target kind and uses ToInt and ToFloat for the numeric targets. Every
 * value it cannot represent ends in Fail, which throws EConvertError quoting the value as
 * ValueToText writes it. An empty (monostate) value gives the kind's zero, empty text, false,
 * empty date or null object.
 */
#include "opf/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "opf/exceptions.h"
#include "opf/object.h"

namespace opf {

const char* PropKindName(PropKind kind) {
    switch (kind) {
        case PropKind::String: return "String";
        case PropKind::Integer: return "Integer";
        case PropKind::Float: return "Float";
        case PropKind::Fixed: return "Fixed";
        case PropKind::DateTime: return "DateTime";
        case PropKind::Boolean: return "Boolean";
        case PropKind::Enum: return "Enum";
        case PropKind::Object: return "Object";
    }
    // Reached only for a kind outside the listed enumerators.
    return "?";
}

namespace {

std::string DoubleText(double d) {
    char buf[32];
    // Without a format, to_chars writes the shortest text that reads back as the same double, so
    // 0.1 gives "0.1"; a failure gives the empty text.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}

std::string DateText(DateTime d) {
    // The empty date is written as zeros rather than decoded; the milliseconds from DecodeTime are
    // dropped.
    if (d.IsEmpty()) return "0000-00-00 00:00:00";
    int y, m, day, h, n, s, ms;
    d.DecodeDate(y, m, day);
    d.DecodeTime(h, n, s, ms);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, day, h, n, s);
    return buf;
}

[[noreturn]] void Fail(const Value& v, PropKind kind) {
    throw EConvertError("\"" + ValueToText(v) + "\" is not a valid " + PropKindName(kind) +
                        " value");
}

std::int64_t ToInt(const Value& v, PropKind kind) {
    if (std::holds_alternative<std::monostate>(v)) return 0;
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto* d = std::get_if<double>(&v)) {
        // Non-finite values and magnitudes above 9.2e18, just under the int64 limit, are refused
        // so the cast cannot overflow; nearbyint rounds in the current mode, by default to nearest
        // with ties to even, so 2.5 gives 2 and 3.5 gives 4.
        if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18) Fail(v, kind);
        return static_cast<std::int64_t>(std::nearbyint(*d));
    }
    if (auto* f = std::get_if<Fixed>(&v)) {
        return static_cast<std::int64_t>(std::nearbyint(f->ToDouble()));
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        std::int64_t r = 0;
        const char* b = s->data();
        const char* e = b + s->size();
        // One leading '+' is skipped because integer from_chars accepts only '-'; the rest must be
        // wholly a decimal integer, so "+7" gives 7 while "+", "", " 7", "7.0" and "7x" all fail.
        if (b != e && *b == '+') ++b;
        auto [p, ec] = std::from_chars(b, e, r);
        if (ec != std::errc() || p != e || b == e) Fail(v, kind);
        return r;
    }
    // Dates and object pointers have no integer form.
    Fail(v, kind);
}

double ToFloat(const Value& v, PropKind kind) {
    if (std::holds_alternative<std::monostate>(v)) return 0.0;
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto* f = std::get_if<Fixed>(&v)) return f->ToDouble();
    // A date converts to its day count.
    if (auto* t = std::get_if<DateTime>(&v)) return t->Days();
    if (auto* s = std::get_if<std::string>(&v)) {
        double r = 0;
        // Unlike ToInt, no leading '+' is accepted, and '.' is the separator whatever the locale:
        // "1.5" gives 1.5, while "+1.5", "1,5" and "" fail.
        auto [p, ec] = std::from_chars(s->data(), s->data() + s->size(), r);
        if (ec != std::errc() || p != s->data() + s->size() || s->empty()) Fail(v, kind);
        return r;
    }
    // Booleans and object pointers reach this point and fail.
    Fail(v, kind);
}

}  // namespace

std::string ValueToText(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return DoubleText(d); }
        std::string operator()(Fixed f) const { return f.ToString(); }
        std::string operator()(DateTime d) const { return DateText(d); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(Object* o) const { return o ? o->OID() : std::string(); }
    };
    return std::visit(Visitor{}, value);
}

Value ConvertValue(const Value& value, PropKind kind) {
    switch (kind) {
        case PropKind::String: return Value(ValueToText(value));
        case PropKind::Integer:
        // Enumerations share the integer conversion because they travel as their ordinal.
        case PropKind::Enum: return Value(ToInt(value, kind));
        case PropKind::Float: return Value(ToFloat(value, kind));
        case PropKind::Fixed: {
            if (std::holds_alternative<std::monostate>(value)) return Value(Fixed());
            if (auto* f = std::get_if<Fixed>(&value)) return Value(*f);
            if (auto* i = std::get_if<std::int64_t>(&value)) return Value(Fixed(*i));
            if (auto* s = std::get_if<std::string>(&value)) {
                auto parsed = Fixed::TryParse(*s);
                if (!parsed) Fail(value, kind);
                return Value(*parsed);
            }
            // Doubles and dates (by day count) reach Fixed through ToFloat; Booleans and objects
            // fail inside it.
            return Value(Fixed::FromDouble(ToFloat(value, kind)));
        }
        case PropKind::DateTime: {
            if (std::holds_alternative<std::monostate>(value)) return Value(DateTime());
            if (auto* d = std::get_if<DateTime>(&value)) return Value(*d);
            // Text is refused rather than parsed as a date; numbers become a day count through
            // ToFloat, and Booleans and objects fail there.
            if (std::holds_alternative<std::string>(value)) Fail(value, kind);
            return Value(DateTime(ToFloat(value, kind)));
        }
        case PropKind::Boolean: {
            if (std::holds_alternative<std::monostate>(value)) return Value(false);
            if (auto* b = std::get_if<bool>(&value)) return Value(*b);
            if (auto* s = std::get_if<std::string>(&value)) {
                if (*s == "True" || *s == "true" || *s == "1") return Value(true);
                // Only these exact spellings are accepted, so "TRUE" or "yes" fail.
                if (*s == "False" || *s == "false" || *s == "0" || s->empty()) return Value(false);
                Fail(value, kind);
            }
            // Numbers are rounded first and then tested for nonzero, so 0.4 gives false and 0.6
            // gives true; dates and objects fail inside ToInt.
            return Value(ToInt(value, kind) != 0);
        }
        case PropKind::Object: {
            if (std::holds_alternative<std::monostate>(value))
                return Value(static_cast<Object*>(nullptr));
            if (auto* o = std::get_if<Object*>(&value)) return Value(*o);
            // Fail does not return, so this case never falls through to the final Fail.
            Fail(value, kind);
        }
    }
    Fail(value, kind);
}

}  // namespace opf
