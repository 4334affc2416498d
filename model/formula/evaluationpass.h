#pragma once

#include <cstdint>

namespace model {

/// Within its lifetime, operators remember whether they are empty, so that
/// an evaluation asks every subtree once instead of once per level above it
/// (a sum of n terms would otherwise cost n² steps). Scopes nest: an inner
/// evaluation (of another formula, for a calculated column a term names)
/// gets a pass of its own and the outer one's answers stay valid after it.
/// Only for the span of one evaluation in which the operands' values do not
/// change; outside every scope nothing is remembered.
class TEvaluationPass {
public:
    TEvaluationPass();
    ~TEvaluationPass();
    TEvaluationPass(const TEvaluationPass&) = delete;
    TEvaluationPass& operator=(const TEvaluationPass&) = delete;

    /// The pass now running; 0 outside every scope.
    static std::uint64_t Current() { return current_; }

private:
    static inline std::uint64_t current_ = 0;
    static inline std::uint64_t last_ = 0;
    std::uint64_t previous_;
};

}  // namespace model
