/*
 * Implements TExpression. Parse builds the tree through ParseFormula and resolves each name
 * through the virtual GetVariable. It then lays the tree out in program_ and records whether the
 * formula is complete. The value queries go to program_ only while a tree exists.
 */
#include "model/formula/qsexpression.h"

namespace model {

void TExpression::Parse(std::string_view text) {
    // Everything is cleared before parsing, so an exception from ParseFormula leaves no tree, no
    // cached text and no program.
    program_.Clear();
    root_.reset();
    text_.reset();
    complete_ = true;
    root_ = ParseFormula(text, [this](const std::string& name) { return GetVariable(name); });
    program_.Build(root_.get());
    try {
        // A missing operand is not a parse error. The flag lets GetValueOrZero answer 0 instead of
        // throwing.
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

opf::Fixed TExpression::GetValue() const { return root_ ? program_.GetValue() : opf::Fixed(); }

const std::string& TExpression::GetText() const {
    if (!text_) text_ = root_ ? root_->GetText() : std::string();
    return *text_;
}

bool TExpression::IsEmpty() const { return !root_ || program_.IsEmpty(); }

bool TExpression::Evaluate(opf::Fixed& value) const { return root_ && program_.Evaluate(value); }

void TExpression::CheckComplete() const { model::CheckComplete(root_.get()); }

opf::Fixed TExpression::GetValueOrZero() const {
    if (!root_ || !complete_) return opf::Fixed();
    return program_.GetValueOrZero();
}

}  // namespace model
