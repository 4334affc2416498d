#pragma once

#include <memory>

#include "model/toetsexpression.h"

namespace model {

/// A formula evaluated for one pupil: its variables read the pupil's marks.
class TLeerlingToetsExpression : public TBerekenToetsExpression {
public:
    using TBerekenToetsExpression::TBerekenToetsExpression;

    TLeerling* Leerling() const { return leerling_; }
    /// Nothing when unchanged; otherwise stores the pupil and hands it to
    /// every variable.
    void SetLeerling(TLeerling* leerling);
    /// Makes every variable forget the mark it read; call before and after
    /// each computation so that no mark is kept between computations.
    void ForgetPunten() const;

protected:
    /// Gives a new variable the expression's pupil.
    void InitVariable(TPuntToetsVariable& variable) const;

private:
    TLeerling* leerling_ = nullptr;
};

/// A pupil's mark: every column stands for the pupil's mark in it.
class TBerekenPuntExpression : public TLeerlingToetsExpression {
public:
    using TLeerlingToetsExpression::TLeerlingToetsExpression;

protected:
    std::unique_ptr<TToetsVariable> CreateVariable(TBaseToets& toets) override;
};

/// A pupil's own maximum: every column stands for its maximum when the
/// pupil's mark in it counts (see TPuntMaxToetsVariable).
class TBerekenToetsLLMaxExpression : public TLeerlingToetsExpression {
public:
    using TLeerlingToetsExpression::TLeerlingToetsExpression;

protected:
    std::unique_ptr<TToetsVariable> CreateVariable(TBaseToets& toets) override;
};

/// Forgets the marks of a pupil expression when the computation starts and
/// when it ends, however it ends.
class TPuntenScope {
public:
    explicit TPuntenScope(const TLeerlingToetsExpression& expression) : expression_(expression) {
        expression_.ForgetPunten();
    }
    ~TPuntenScope() { expression_.ForgetPunten(); }
    TPuntenScope(const TPuntenScope&) = delete;
    TPuntenScope& operator=(const TPuntenScope&) = delete;

private:
    const TLeerlingToetsExpression& expression_;
};

}  // namespace model
