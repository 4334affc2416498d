#include "model/formula/qsexpression.h"

namespace model {

void TExpression::Parse(std::string_view text) {
    root_.reset();
    text_.reset();
    root_ = ParseFormula(text, [this](const std::string& name) { return GetVariable(name); });
}

std::unique_ptr<TCustomVariable> TExpression::GetVariable(const std::string& name) {
    std::unique_ptr<TCustomVariable> node = onGetVariable_ ? onGetVariable_(name) : nullptr;
    if (!node) throw EExpression(ecUnknownVariable, "Ongekende variabele : %s", {name});
    return node;
}

opf::Fixed TExpression::GetValue() const { return root_ ? root_->GetValue() : opf::Fixed(); }

std::string TExpression::GetText() const {
    if (!text_) text_ = root_ ? root_->GetText() : std::string();
    return *text_;
}

bool TExpression::IsEmpty() const { return !root_ || root_->IsEmpty(); }

void TExpression::CheckComplete() const { model::CheckComplete(root_.get()); }

bool TExpression::IsComplete() const {
    try {
        CheckComplete();
        return true;
    } catch (const EExpression&) {
        return false;
    }
}

opf::Fixed TExpression::GetValueOrZero() const {
    if (!root_ || !IsComplete() || root_->IsEmpty()) return opf::Fixed();
    try {
        return root_->GetValue();
    } catch (const EExpression& e) {
        if (e.Code() != ecDivisionByZero && e.Code() != ecOverflow) throw;
        return opf::Fixed();
    }
}

}  // namespace model
