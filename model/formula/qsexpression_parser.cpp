#include "model/formula/qsexpression_parser.h"

#include "model/util/wautils.h"

#include <optional>
#include <utility>
#include <vector>

namespace model {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// Tokenizer ------------------------------------------------------------------

const TFormulaToken& TFormulaTokenizer::NextToken() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    const std::size_t start = pos_;
    token_ = TFormulaToken{};
    token_.Position = start;
    if (pos_ >= text_.size()) return token_;

    const char c = text_[pos_];
    const char following = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    if (IsLetter(c)) {
        while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]))) ++pos_;
        token_.Kind = ftSymbol;
        token_.Text = std::string(text_.substr(start, pos_ - start));
    } else if (c == '\'') {
        ReadString(start);
    } else if (IsDigit(c) || (c == '.' && IsDigit(following)) || (c == '-' && IsDigit(following))) {
        ReadNumber(start);
    } else {
        ++pos_;
        token_.Kind = ftChar;
        token_.Text = std::string(1, c);
    }
    return token_;
}

void TFormulaTokenizer::ReadNumber(std::size_t start) {
    token_.Negative = text_[pos_] == '-';
    if (token_.Negative) ++pos_;
    const std::size_t digits = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    token_.Kind = ftInteger;
    if (pos_ < text_.size() && text_[pos_] == '.') {
        token_.Kind = ftDecimal;
        ++pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    token_.Text = std::string(text_.substr(start, pos_ - start));
    const std::optional<opf::Fixed> magnitude =
        opf::Fixed::TryParse(text_.substr(digits, pos_ - digits));
    if (!magnitude) throw EExpression(ecOverflow, kLiteralOverflowText, {token_.Text});
    token_.Number = token_.Negative ? -*magnitude : *magnitude;
}

void TFormulaTokenizer::ReadString(std::size_t start) {
    ++pos_;
    std::string value;
    for (;;) {
        if (pos_ >= text_.size()) {
            pos_ = start;
            throw EParserError("Unterminated string");
        }
        const char c = text_[pos_++];
        if (c != '\'') {
            value.push_back(c);
        } else if (pos_ < text_.size() && text_[pos_] == '\'') {
            value.push_back('\'');
            ++pos_;
        } else {
            break;
        }
    }
    token_.Kind = ftString;
    token_.Text = std::move(value);
}

// Parser ---------------------------------------------------------------------

namespace {

using NodePtr = std::unique_ptr<TExpressionNode>;

// The state of one parenthesis level.
//
// The tree of the level is `root`. A sum or difference always takes the whole
// tree built so far as its left operand and becomes the new root; a product or
// quotient takes the current term (the right operand of the last sum or
// difference, or else the whole tree). Taking the whole tree, rather than the
// last node read, is what keeps 2*-a+b from becoming -a+b with the negation
// owned twice.
struct Level {
    NodePtr root;
    // The last operand or operator still open: an operand is attached as its
    // right operand.
    TExpressionNode* open = nullptr;
    // The last sum or difference; when set it is the root.
    TOperatorNode* additive = nullptr;
    // `open` is the first operand of the level (a number, a name or a group in
    // parentheses): nothing can be attached to it.
    bool openIsOperand = false;
    bool expectOperand = true;
};

class Parser {
public:
    Parser(std::string_view text, const TVariableLookup& lookup)
        : tokenizer_(text), lookup_(lookup) {}

    NodePtr Run() {
        levels_.emplace_back();
        for (;;) {
            const TFormulaToken& token = tokenizer_.NextToken();
            if (token.Kind == ftEnd) break;
            if (token.Kind == ftChar && token.Text == ")") {
                if (levels_.size() == 1) break;
                CloseLevel();
                continue;
            }
            Handle(token);
        }
        while (levels_.size() > 1) CloseLevel();
        return std::move(levels_.back().root);
    }

private:
    Level& Current() { return levels_.back(); }

    void Handle(const TFormulaToken& token) {
        switch (token.Kind) {
            case ftInteger:
            case ftDecimal: AddNumber(token); return;
            case ftSymbol:
            case ftString: AttachOperand(Variable(token.Text)); return;
            case ftChar: HandleChar(token.Text[0]); return;
            case ftEnd: return;
        }
    }

    void HandleChar(char c) {
        switch (c) {
            case '(': levels_.emplace_back(); return;
            case '+': AddAdditive(std::make_unique<TAdd>()); return;
            case '-':
                if (Current().expectOperand)
                    AddNegation();
                else
                    AddAdditive(std::make_unique<TSubtract>());
                return;
            case '*': AddMultiplicative(std::make_unique<TMultiply>()); return;
            case '/': AddMultiplicative(std::make_unique<TDivide>()); return;
            default: Current().expectOperand = false; return;
        }
    }

    NodePtr Variable(const std::string& name) {
        NodePtr node = lookup_ ? lookup_(name) : nullptr;
        if (!node) throw EExpression(ecUnknownVariable, "Ongekende variabele : %s", {name});
        return node;
    }

    // A negative number where an operator is due is a subtraction: a -5 is a - 5.
    void AddNumber(const TFormulaToken& token) {
        opf::Fixed value = token.Number;
        if (token.Negative && !Current().expectOperand) {
            AddAdditive(std::make_unique<TSubtract>());
            value = -value;
        }
        AttachOperand(std::make_unique<TConstant>(value));
    }

    void CloseLevel() {
        NodePtr group = std::move(Current().root);
        levels_.pop_back();
        if (group) AttachOperand(std::move(group));
        Current().expectOperand = false;
    }

    // Puts an operand (or a negation) where the formula expects one: as the
    // first item of the level, or as the right operand of the open operator.
    void Attach(NodePtr node, bool isOperand) {
        Level& level = Current();
        TExpressionNode* const added = node.get();
        if (level.open == nullptr) {
            level.root = std::move(node);
        } else {
            auto* op = dynamic_cast<TOperatorNode*>(level.open);
            if (op == nullptr) throw EExpression(ecSyntax, "Geen bewerking gevonden");
            if (level.openIsOperand || op->Right() != nullptr)
                throw EExpression(ecSyntax, "Getal/kolomnaam gekregen, maar bewerking verwacht");
            op->SetRight(std::move(node));
            if (isOperand) {
                level.expectOperand = false;
                return;
            }
        }
        level.open = added;
        level.openIsOperand = isOperand;
        level.expectOperand = !isOperand;
    }

    void AttachOperand(NodePtr node) { Attach(std::move(node), true); }

    void AddNegation() { Attach(std::make_unique<TSubtract>(), false); }

    void AddAdditive(std::unique_ptr<TOperatorNode> node) {
        Level& level = Current();
        node->SetLeft(std::move(level.root));
        level.additive = node.get();
        Opened(node.get());
        level.root = std::move(node);
    }

    void AddMultiplicative(std::unique_ptr<TOperatorNode> node) {
        Level& level = Current();
        Opened(node.get());
        if (level.additive != nullptr) {
            node->SetLeft(level.additive->ReleaseRight());
            level.additive->SetRight(std::move(node));
        } else {
            node->SetLeft(std::move(level.root));
            level.root = std::move(node);
        }
    }

    void Opened(TOperatorNode* node) {
        Level& level = Current();
        level.open = node;
        level.openIsOperand = false;
        level.expectOperand = true;
    }

    TFormulaTokenizer tokenizer_;
    const TVariableLookup& lookup_;
    std::vector<Level> levels_;
};

}  // namespace

std::unique_ptr<TExpressionNode> ParseFormula(std::string_view text,
                                              const TVariableLookup& lookup) {
    // The length bounds the depth of whatever the parser builds (one node per
    // character at most), so the tree below can still be freed by recursion.
    if (UTF8Length(text) > kMaxFormulaLength) throw EExpression(ecTooLong, kTooLongText);
    NodePtr root = Parser(text, lookup).Run();
    if (TreeDepth(root.get()) > kMaxFormulaDepth) throw EExpression(ecTooDeep, kTooDeepText);
    return root;
}

namespace {

/// A name that stands for nothing: only its name is wanted.
class TNameOnly final : public TCustomVariable {
public:
    using TCustomVariable::TCustomVariable;
    opf::Fixed GetValue() const override { return {}; }
    bool IsEmpty() const override { return true; }
};

}  // namespace

TVariableLookup NameOnlyLookup() {
    return [](const std::string& name) { return std::make_unique<TNameOnly>(name); };
}

std::vector<std::string> FormulaNames(std::string_view text) {
    std::vector<std::string> names;
    ParseFormula(text, [&names](const std::string& name) {
        names.push_back(name);
        return std::make_unique<TNameOnly>(name);
    });
    return names;
}

}  // namespace model
