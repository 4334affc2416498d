#pragma once

#include <compare>
#include <cstdint>

namespace opf {

/// A moment as a number of days since 1899-12-30 00:00, the time of day as the
/// fraction. The value 0 is the empty date. Negative values (before 1899-12-30)
/// count days backwards with a positive time fraction, as the classic
/// desktop date type does.
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    constexpr double Days() const { return days_; }
    constexpr bool IsEmpty() const { return days_ == 0.0; }

    /// Throws EConvertError for an impossible date (month 13, 31 April, year 0...).
    static DateTime EncodeDate(int year, int month, int day);
    /// Throws EConvertError for an impossible time (hour 24 or more, ...).
    static DateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
    /// Date plus time of day; throws EConvertError as the two above.
    static DateTime Encode(int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0, int millisecond = 0);
    /// False instead of throwing.
    static bool TryEncodeDate(int year, int month, int day, DateTime& result);

    /// The value is first rounded to the nearest millisecond, so the date and
    /// time parts always agree. Every decoding function (and DatePart, TimePart,
    /// DayOfWeekIso) throws EConvertError for a value outside years 1 to 9999 or
    /// not finite.
    void DecodeDate(int& year, int& month, int& day) const;
    /// Rounded to the nearest millisecond.
    void DecodeTime(int& hour, int& minute, int& second, int& millisecond) const;
    int Year() const;
    int Month() const;
    int Day() const;
    /// 1 = Monday ... 7 = Sunday.
    int DayOfWeekIso() const;

    /// The date without its time of day.
    DateTime DatePart() const;
    /// The time of day alone (a value between 0 and 1).
    DateTime TimePart() const;

    DateTime AddDays(double days) const { return DateTime(days_ + days); }

    friend constexpr auto operator<=>(DateTime a, DateTime b) = default;
    friend constexpr bool operator==(DateTime a, DateTime b) = default;

private:
    double days_ = 0.0;
};

/// The source of "now". Production code asks the process clock; tests replace it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

/// The local wall clock.
class SystemClock final : public Clock {
public:
    DateTime Now() const override;
};

/// A clock that stands still until told otherwise; for tests.
class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime now) : now_(now) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void Advance(double days) { now_ = now_.AddDays(days); }

private:
    DateTime now_;
};

/// The process clock (the system clock unless replaced). Not owned by the caller.
Clock& GetClock();
/// Replaces the process clock; nullptr restores the system clock. The caller
/// keeps ownership and must keep the clock alive while it is installed.
void SetClock(Clock* clock);

/// GetClock().Now() and its date part.
DateTime Now();
DateTime Today();

/// Installs a clock for the lifetime of the guard; for tests.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(&GetClock()) { SetClock(&clock); }
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace opf
