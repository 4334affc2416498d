#include "model/formula/qsexpression.h"

#include "model/formula/evaluationpass.h"

namespace model {

void TExpression::Parse(std::string_view text) {
    program_.Clear();
    root_.reset();
    text_.reset();
    complete_ = true;
    root_ = ParseFormula(text, [this](const std::string& name) { return GetVariable(name); });
    program_.Build(root_.get());
    try {
        model::CheckComplete(root_.get());
    } catch (const EExpression&) {
        complete_ = false;
    }
}

std::unique_ptr<TCustomVariable> TExpression::GetVariable(const std::string& name) {
    std::unique_ptr<TCustomVariable> node = onGetVariable_ ? onGetVariable_(name) : nullptr;
    if (!node) throw EExpression(ecUnknownVariable, "Ongekende variabele : %s", {name});
    return node;
}

opf::Fixed TExpression::GetValue() const {
    if (!root_) return opf::Fixed();
    if (program_.Built()) return program_.GetValue();
    TEvaluationPass pass;
    return root_->GetValue();
}

const std::string& TExpression::GetText() const {
    if (!text_) text_ = root_ ? root_->GetText() : std::string();
    return *text_;
}

bool TExpression::IsEmpty() const {
    if (!root_) return true;
    if (program_.Built()) return program_.IsEmpty();
    TEvaluationPass pass;
    return root_->IsEmpty();
}

bool TExpression::Evaluate(opf::Fixed& value) const {
    if (!root_) return false;
    if (program_.Built()) return program_.Evaluate(value);
    TEvaluationPass pass;
    if (root_->IsEmpty()) return false;
    value = root_->GetValue();
    return true;
}

void TExpression::CheckComplete() const { model::CheckComplete(root_.get()); }

opf::Fixed TExpression::GetValueOrZero() const {
    if (!root_ || !complete_) return opf::Fixed();
    if (program_.Built()) return program_.GetValueOrZero();
    TEvaluationPass pass;
    if (root_->IsEmpty()) return opf::Fixed();
    try {
        return root_->GetValue();
    } catch (const EExpression& e) {
        if (e.Code() != ecDivisionByZero && e.Code() != ecOverflow) throw;
        return opf::Fixed();
    }
}

}  // namespace model
