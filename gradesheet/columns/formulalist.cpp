/*
 * Converts between a calculated column's formula text and a list of weighted terms.
 * ReadFormuleTerms first tries the formula parser and accepts the tree only when it is a sum of
 * columns and number-times-column products; otherwise it cuts the text at "+". TDisplayFormuleList
 * refills itself from that reading with items bound to its group's columns. Terms and
 * BuildFormulaText then turn the items back into text.
 */
#include "gradesheet/columns/formulalist.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "model/codetabel.h"
#include "model/formula/qsexpression_nodes.h"
#include "model/formula/qsexpression_parser.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

// Weights are written with two decimals at most; a weight with more would
// change when written back.
bool WritableWeight(opf::Fixed weight) { return weight.Raw() % 100 == 0; }

// Collects the terms of a sum of columns and weighted columns; false for
// any other shape.
bool CollectTerms(const model::TExpressionNode* node, std::vector<FormuleTerm>& terms) {
    if (node == nullptr) return false;
    if (auto* variable = dynamic_cast<const model::TCustomVariable*>(node)) {
        terms.push_back({variable->Name(), opf::Fixed(1)});
        return true;
    }
    // Both sides are collected left first. For (2*'T1')+'T2' the terms are T1 with weight 2, then
    // T2 with weight 1.
    if (auto* sum = dynamic_cast<const model::TAdd*>(node)) {
        return CollectTerms(sum->Left(), terms) && CollectTerms(sum->Right(), terms);
    }
    // Only a constant on the left times a column on the right is a term. 'T1'*2, a weight times a
    // sum, or a weight that WritableWeight rejects each make the whole formula fail the shape.
    if (auto* product = dynamic_cast<const model::TMultiply*>(node)) {
        auto* weight = dynamic_cast<const model::TConstant*>(product->Left());
        auto* variable = dynamic_cast<const model::TCustomVariable*>(product->Right());
        if (weight == nullptr || variable == nullptr || !WritableWeight(weight->Value())) {
            return false;
        }
        terms.push_back({variable->Name(), weight->Value()});
        return true;
    }
    return false;
}

// The plain reading of a formula text: the text is cut at every "+", and
// each piece of the form "(weight*'code')" is a term. Used for formulas that
// are no weighted sum, to show what can be picked out of them.
std::vector<FormuleTerm> PlainTerms(std::string_view formule) {
    // Only spaces are dropped, so "( 2 * 'T1' )" is cut the same way as "(2*'T1')".
    std::string text;
    for (char c : formule) {
        if (c != ' ') text += c;
    }
    std::vector<FormuleTerm> terms;
    std::size_t start = 0;
    // The <= lets the piece after the last "+" be read. A trailing "+" gives an empty piece, which
    // the size check drops.
    while (start <= text.size()) {
        std::size_t end = text.find('+', start);
        if (end == std::string::npos) end = text.size();
        std::string term = text.substr(start, end - start);
        start = end + 1;
        if (term.size() < 3) continue;
        if (term.back() == ')') term.pop_back();
        if (!term.empty() && term.front() == '(') term.erase(0, 1);
        std::size_t star = term.find('*');
        if (star == std::string::npos) continue;
        std::string code = term.substr(star + 1, 555);
        // A quoted code loses its quotes and anything after the closing one: "2*'T1'" gives T1.
        if (!code.empty() && code.front() == '\'') {
            code.erase(0, 1);
            std::size_t quote = code.find('\'');
            if (quote != std::string::npos) code.erase(quote);
        }
        // A weight that does not parse becomes 1, so "x*'T1'" still yields T1 with weight 1.
        std::optional<opf::Fixed> weight = opf::Fixed::TryParse(term.substr(0, star));
        terms.push_back({code, weight.value_or(opf::Fixed(1))});
    }
    return terms;
}

}  // namespace

FormuleTerms ReadFormuleTerms(std::string_view formule) {
    FormuleTerms result;
    // A blank text reads as a weighted sum with no terms.
    if (formule.find_first_not_of(" \t\r\n") == std::string_view::npos) return result;
    try {
        auto root = model::ParseFormula(formule, model::NameOnlyLookup());
        if (CollectTerms(root.get(), result.terms)) return result;
    } catch (const std::exception&) {
        // A text that does not parse is read the plain way below.
    }
    // Any terms that CollectTerms pushed before it met an unsupported shape are replaced here by
    // the plain reading.
    result.weightedSum = false;
    result.terms = PlainTerms(formule);
    return result;
}

std::string BuildFormulaText(const std::vector<FormuleTerm>& terms) {
    std::string text;
    for (const FormuleTerm& term : terms) {
        // Terms are joined only by "+", with none before the first or after the last. Each term is
        // parenthesised and its code quoted.
        if (!text.empty()) text += '+';
        text += "(" + term.weight.ToString(2) + "*'" + term.code + "')";
    }
    return text;
}

// TDisplayFormuleItem -------------------------------------------------------

const opf::ClassInfo& TDisplayFormuleItem::StaticClassInfo() {
    using C = TDisplayFormuleItem;
    // Built once on first use. Toets and Weight have setters; Code, Maximum, TypeBeoordeling and
    // Caption are read-only and derived from the column.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TDisplayFormuleItem", &model::TBaseObject::StaticClassInfo())
            .Prop("Toets", &C::Toets, &C::SetToets)
            .Prop("Weight", &C::Weight, &C::SetWeight)
            .Prop("Code", &C::Code)
            .Prop("Maximum", &C::Maximum)
            .Prop("TypeBeoordeling", &C::TypeBeoordeling)
            .Prop("Caption", &C::Caption)
            .Build();
    return info;
}

void TDisplayFormuleItem::SetToets(model::TBaseToets* value) {
    if (toets_ == value) return;
    toets_ = value;
    NotifyChanged();
}

void TDisplayFormuleItem::SetWeight(opf::Fixed value) {
    if (weight_ == value) return;
    weight_ = value;
    NotifyChanged();
}

std::string TDisplayFormuleItem::Code() const { return toets_ ? toets_->Code() : std::string(); }

std::string TDisplayFormuleItem::Maximum() const {
    return toets_ ? model::PuntToStr(toets_->Maximum()) : std::string();
}

std::string TDisplayFormuleItem::TypeBeoordeling() const {
    if (toets_ == nullptr || toets_->TypeBeoordeling() == nullptr) return {};
    return toets_->TypeBeoordeling()->Omschrijving();
}

std::string TDisplayFormuleItem::Caption() const {
    return toets_ ? toets_->Omschrijving() : std::string();
}

// TDisplayFormuleList -------------------------------------------------------

const opf::ClassInfo& TDisplayFormuleList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplayFormuleList>("TDisplayFormuleList",
                                                     &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

TDisplayFormuleItem* TDisplayFormuleList::AddToets(model::TBaseToets* toets) {
    // The item starts with weight 1. The list owns it, so the returned pointer stays valid while
    // the item is in the list.
    auto item = std::make_unique<TDisplayFormuleItem>();
    item->SetToets(toets);
    TDisplayFormuleItem* result = item.get();
    Add(std::move(item));
    return result;
}

model::TBaseToets* TDisplayFormuleList::GetToets(int index) const { return Items(index)->Toets(); }

TDisplayFormuleList::Reading TDisplayFormuleList::LoadFormulaText(std::string_view formule) {
    opf::UpdateBracket bracket(*this);
    Clear();
    FormuleTerms read = ReadFormuleTerms(formule);
    Reading result;
    result.weightedSum = read.weightedSum;
    for (const FormuleTerm& term : read.terms) {
        model::TBaseToets* found = nullptr;
        // Without a calculated column or its group, no code is found. In a weighted sum the first
        // term then sets the error; in any other formula every term is left out.
        if (toets_ && toets_->Groep()) {
            found = toets_->Groep()->Toetsen().FindDuplicateCode(toets_->Vak(), term.code, nullptr);
        }
        // The plain reading may pick out text that is no code, so misses are skipped silently
        // there.
        if (found == nullptr && !read.weightedSum) continue;
        if (found == nullptr) {
            // A subject without a name is shown by its code.
            std::string vak;
            if (toets_ && toets_->Vak()) {
                vak = toets_->Vak()->Naam().empty() ? toets_->Vak()->Code() : toets_->Vak()->Naam();
            }
            // When there is no subject, vak stays empty and the message names none.
            result.error = "Kon in vak " + vak + " geen toets vinden met de code " + term.code;
            break;
        }
        // The weight is set after AddToets and replaces its default of 1.
        AddToets(found)->SetWeight(term.weight);
    }
    return result;
}

std::vector<FormuleTerm> TDisplayFormuleList::Terms() const {
    std::vector<FormuleTerm> terms;
    for (const TDisplayFormuleItem* item : *this) {
        // The code is taken from the column now, so a column renamed since the reading is written
        // with its new code.
        if (item->Toets()) terms.push_back({item->Toets()->Code(), item->Weight()});
    }
    return terms;
}

std::string BuildFormulaText(const TDisplayFormuleList& list) {
    return BuildFormulaText(list.Terms());
}

}  // namespace gradesheet
