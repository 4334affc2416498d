#pragma once

// The formula of a calculated column as the teacher edits it: a list of
// weighted terms, each naming another column of the same subject. The list
// is written into the column as formula text, (2*'T1')+(1*'T2'), and read
// back from that text when the dialog opens.

#include <string>
#include <string_view>
#include <vector>

#include "model/baseopf.h"
#include "opf/fixed.h"
#include "opf/objectlist.h"

namespace model {
class TBaseToets;
class TBerekenToets;
}  // namespace model

namespace gradesheet {

/// One weighted term of a formula, as written in the text: a column code and
/// its weight.
struct FormuleTerm {
    std::string code;
    opf::Fixed weight{1};
    bool operator==(const FormuleTerm&) const = default;
};

/// What reading a formula text into terms found.
struct FormuleTerms {
    std::vector<FormuleTerm> terms;
    /// True when the terms say exactly what the text says: the text is empty
    /// or a sum of columns, each alone or multiplied by a number of at most
    /// two decimals written before it. Written back, such terms compute the
    /// same marks and maxima. False for everything else ("-", "/", constants,
    /// a weight times a sum, a text that does not parse); `terms` then holds
    /// what the plain reading of the text picks out, which may miss parts.
    bool weightedSum = true;
};

/// Reads a formula text into terms (see FormuleTerms). Never throws for the
/// text's content.
FormuleTerms ReadFormuleTerms(std::string_view formule);

/// The formula text of the terms: "" for none, else "(w*'code')" for the
/// first and "+(w*'code')" for each further one. Weights are written with at
/// most two decimals and "." whatever the user's decimal separator, since
/// the formula language reads only ".".
std::string BuildFormulaText(const std::vector<FormuleTerm>& terms);

/// One weighted term shown in the formula grid. The column is not owned (it
/// belongs to its group and outlives the dialog).
class TDisplayFormuleItem : public model::TBaseObject {
    OPF_CLASS(TDisplayFormuleItem)
public:
    model::TBaseToets* Toets() const { return toets_; }
    void SetToets(model::TBaseToets* value);
    opf::Fixed Weight() const { return weight_; }
    /// Notifies observers when the weight changes.
    void SetWeight(opf::Fixed value);

    /// The column's code, maximum (as text), assessment type description and
    /// long description; empty without a column.
    std::string Code() const;
    std::string Maximum() const;
    std::string TypeBeoordeling() const;
    std::string Caption() const;

private:
    model::TBaseToets* toets_ = nullptr;
    opf::Fixed weight_{1};
};

/// The terms of one calculated column's formula, in order. Owns its items.
class TDisplayFormuleList : public opf::TypedList<TDisplayFormuleItem, model::TBaseObjectList> {
    OPF_CLASS(TDisplayFormuleList)
public:
    TDisplayFormuleList() : TypedList(true) {}

    /// The calculated column the terms belong to (not owned).
    model::TBerekenToets* Toets() const { return toets_; }
    void SetToets(model::TBerekenToets* value) { toets_ = value; }

    /// Appends a term for the column with weight 1 and answers it.
    TDisplayFormuleItem* AddToets(model::TBaseToets* toets);
    /// The column of the term at the index.
    model::TBaseToets* GetToets(int index) const;

    /// Refills the list from a formula text: each term's code is looked up
    /// among the columns of the calculated column's group and subject
    /// (case-insensitive, deleted columns left out). Answers what was read.
    /// In a weighted sum, a code that names no such column stops the reading
    /// there: the terms read before it stay and `error` holds "Kon in vak
    /// <vak> geen toets vinden met de code <code>". In any other formula the
    /// plain reading may pick out pieces that are no code; those are left
    /// out without an error. The list is refilled inside one update bracket.
    struct Reading {
        bool weightedSum = true;
        std::string error;
    };
    Reading LoadFormulaText(std::string_view formule);

    /// The terms of the list, in order (items without a column left out).
    std::vector<FormuleTerm> Terms() const;

private:
    model::TBerekenToets* toets_ = nullptr;
};

/// The formula text of the list (BuildFormulaText of its terms).
std::string BuildFormulaText(const TDisplayFormuleList& list);

}  // namespace gradesheet
