/*
 * Parses a report expression into a tree of Node values by recursive descent and leaves the
 * evaluation of that tree to EvaluateReportNode. Parser moves a single cursor along the text, and
 * each of its levels handles one precedence tier, from or down to literals. Every node records its
 * 1-based position so that errors can point into the text. ReportExpression owns the text and the
 * root node and parses once, in its constructor. ReportText splits a template text into literal
 * runs and bracketed expressions, parses each expression once and evaluates them on every Expand.
 */
#include "gradesheet/report/reportexpression.h"

#include <cmath>
#include <utility>

#include "gradesheet/report/reportnode.h"

namespace gradesheet {

// Parse errors from this file go through here and carry the same Dutch message with the whole
// expression and the 1-based position. It always throws, so callers such as ParsePrimary can end
// on a call to it without a return.
void FailReportExpression(const QString& expression, int position, const QString& what) {
    throw ReportError(QStringLiteral("Fout in expressie \"%1\" op positie %2: %3.")
                          .arg(expression)
                          .arg(position)
                          .arg(what));
}

namespace {

using Node = ReportExpression::Node;

// A name starts with a letter or underscore, never a digit, so 2x reads as the number 2 followed
// by an unexpected x.
bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Holds a reference to the text and one cursor, pos_. Each Parse method skips blanks, consumes its
// part and leaves pos_ just past it. Precedence runs from loose to tight: or, and, not, one
// comparison, + and -, * and /, unary sign, primary.
class Parser {
public:
    explicit Parser(const QString& text) : text_(text) {}

    // A text of only blanks is refused as empty. Anything left after a full expression, such as
    // the second = in a = b = c, is reported as unexpected at its position.
    std::unique_ptr<Node> ParseAll() {
        SkipBlanks();
        if (AtEnd())
            FailReportExpression(text_, Position(), QStringLiteral("de expressie is leeg"));
        auto node = ParseOr();
        SkipBlanks();
        if (!AtEnd())
            FailReportExpression(text_, Position(),
                                 QStringLiteral("onverwacht \"%1\"").arg(text_[pos_]));
        return node;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Converts the 0-based cursor to the 1-based position used in every message.
    int Position() const { return static_cast<int>(pos_) + 1; }
    void SkipBlanks() {
        while (!AtEnd() && text_[pos_].isSpace()) ++pos_;
    }

    /// Consumes `symbol` when it comes next (after blanks).
    bool Take(const QString& symbol) {
        // Matches the symbol exactly, with no check on what follows, so callers must try longer
        // symbols before their prefixes.
        SkipBlanks();
        if (!text_.mid(pos_).startsWith(symbol)) return false;
        pos_ += symbol.size();
        return true;
    }

    /// Consumes the word (and, or, not) when it comes next as a whole word.
    bool TakeWord(const char* word) {
        SkipBlanks();
        const QString w = QString::fromLatin1(word);
        // Matching ignores case (AND, And). A following letter, digit or underscore rejects the
        // match, so the name order is not read as or followed by der.
        if (text_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const qsizetype end = pos_ + w.size();
        if (end < text_.size() && IsNamePart(text_[end])) return false;
        pos_ = end;
        return true;
    }

    // Literal nodes get an empty name; their value is set afterwards by the caller.
    static std::unique_ptr<Node> Make(Node::Type type, int position, QString name) {
        auto node = std::make_unique<Node>();
        node->type = type;
        node->position = position;
        node->name = std::move(name);
        return node;
    }

    std::unique_ptr<Node> Binary(QString op, int position, std::unique_ptr<Node> left,
                                 std::unique_ptr<Node> right) {
        auto node = Make(Node::Type::Binary, position, std::move(op));
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return node;
    }

    // Left-associative: a or b or c builds OR(OR(a, b), c). The position is taken after skipping
    // blanks so that it points at the word itself.
    std::unique_ptr<Node> ParseOr() {
        auto left = ParseAnd();
        for (;;) {
            SkipBlanks();
            const int at = Position();
            if (!TakeWord("or")) return left;
            left = Binary(QStringLiteral("OR"), at, std::move(left), ParseAnd());
        }
    }

    std::unique_ptr<Node> ParseAnd() {
        auto left = ParseNot();
        for (;;) {
            SkipBlanks();
            const int at = Position();
            if (!TakeWord("and")) return left;
            left = Binary(QStringLiteral("AND"), at, std::move(left), ParseNot());
        }
    }

    // not binds looser than comparisons, so not a = b becomes NOT(a = b). A repeated not recurses
    // into nested Unary nodes.
    std::unique_ptr<Node> ParseNot() {
        SkipBlanks();
        const int at = Position();
        if (!TakeWord("not")) return ParseComparison();
        auto node = Make(Node::Type::Unary, at, QStringLiteral("NOT"));
        node->children.push_back(ParseNot());
        return node;
    }

    // At most one comparison is taken, with no chaining. Two-character operators are tried first:
    // if < came before <=, the text a <= b would take < and then fail on =.
    std::unique_ptr<Node> ParseComparison() {
        auto left = ParseSum();
        SkipBlanks();
        const int at = Position();
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (Take(QString::fromLatin1(op))) {
                return Binary(QString::fromLatin1(op), at, std::move(left), ParseSum());
            }
        }
        return left;
    }

    std::unique_ptr<Node> ParseSum() {
        auto left = ParseProduct();
        for (;;) {
            SkipBlanks();
            const int at = Position();
            if (Take(QStringLiteral("+"))) {
                left = Binary(QStringLiteral("+"), at, std::move(left), ParseProduct());
            } else if (Take(QStringLiteral("-"))) {
                left = Binary(QStringLiteral("-"), at, std::move(left), ParseProduct());
            } else {
                return left;
            }
        }
    }

    std::unique_ptr<Node> ParseProduct() {
        auto left = ParseUnary();
        for (;;) {
            SkipBlanks();
            const int at = Position();
            if (Take(QStringLiteral("*"))) {
                left = Binary(QStringLiteral("*"), at, std::move(left), ParseUnary());
            } else if (Take(QStringLiteral("/"))) {
                left = Binary(QStringLiteral("/"), at, std::move(left), ParseUnary());
            } else {
                return left;
            }
        }
    }

    // The sign binds tighter than * and /, so -2 * 3 is (-2) * 3. A leading + is dropped without a
    // node, while two minus signs nest two Unary nodes.
    std::unique_ptr<Node> ParseUnary() {
        SkipBlanks();
        const int at = Position();
        if (Take(QStringLiteral("-"))) {
            auto node = Make(Node::Type::Unary, at, QStringLiteral("-"));
            node->children.push_back(ParseUnary());
            return node;
        }
        if (Take(QStringLiteral("+"))) return ParseUnary();
        return ParsePrimary();
    }

    // Parentheses and square brackets both group. The close must match the open, so (a] fails, and
    // the message names where the group opened.
    std::unique_ptr<Node> ParseGroup(const QString& close, int at) {
        auto node = ParseOr();
        if (!Take(close)) {
            SkipBlanks();
            FailReportExpression(
                text_, Position(),
                QStringLiteral("\"%1\" verwacht (geopend op positie %2)").arg(close).arg(at));
        }
        return node;
    }

    std::unique_ptr<Node> ParsePrimary() {
        SkipBlanks();
        const int at = Position();
        if (AtEnd())
            FailReportExpression(text_, at, QStringLiteral("de expressie houdt onverwacht op"));
        const QChar c = text_[pos_];
        if (c == QLatin1Char('(')) {
            ++pos_;
            return ParseGroup(QStringLiteral(")"), at);
        }
        if (c == QLatin1Char('[')) {
            ++pos_;
            return ParseGroup(QStringLiteral("]"), at);
        }
        if (c == QLatin1Char('\'')) return ParseText(at);
        // A number may start with a point only when a digit follows, so .5 is a number but a lone
        // point is unexpected.
        if (c.isDigit() ||
            (c == QLatin1Char('.') && pos_ + 1 < text_.size() && text_[pos_ + 1].isDigit())) {
            return ParseNumber(at);
        }
        if (IsNameStart(c)) return ParseName(at);
        FailReportExpression(text_, at, QStringLiteral("onverwacht \"%1\"").arg(c));
    }

    // at is the opening quote's position, which the error uses when the text is never closed. A
    // doubled quote adds one quote and goes on: 'it''s' gives it's.
    std::unique_ptr<Node> ParseText(int at) {
        ++pos_;
        QString value;
        for (;;) {
            if (AtEnd())
                FailReportExpression(text_, at,
                                     QStringLiteral("de tekst wordt niet afgesloten met '"));
            const QChar c = text_[pos_++];
            if (c != QLatin1Char('\'')) {
                value += c;
            } else if (!AtEnd() && text_[pos_] == QLatin1Char('\'')) {
                value += c;
                ++pos_;
            } else {
                break;
            }
        }
        auto node = Make(Node::Type::Literal, at, {});
        node->value = ReportValue::Text(value);
        return node;
    }

    std::unique_ptr<Node> ParseNumber(int at) {
        const qsizetype start = pos_;
        while (!AtEnd() && (text_[pos_].isDigit() || text_[pos_] == QLatin1Char('.'))) ++pos_;
        bool ok = false;
        const double number = text_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok) FailReportExpression(text_, at, QStringLiteral("ongeldig getal"));
        auto node = Make(Node::Type::Literal, at, {});
        node->value = ReportValue::Number(number);
        return node;
    }

    // A point joins parts only when a name start follows it, so Main.Naam is one name while Main.
    // stops before the point. A name followed by ( becomes a call with its name upper-cased, while
    // plain names keep their case. f() has no children, and each argument is a full expression.
    std::unique_ptr<Node> ParseName(int at) {
        const qsizetype start = pos_;
        while (!AtEnd() && (IsNamePart(text_[pos_]) ||
                            (text_[pos_] == QLatin1Char('.') && pos_ + 1 < text_.size() &&
                             IsNameStart(text_[pos_ + 1])))) {
            ++pos_;
        }
        const QString name = text_.mid(start, pos_ - start);
        if (!Take(QStringLiteral("("))) return Make(Node::Type::Name, at, name);
        auto node = Make(Node::Type::Call, at, name.toUpper());
        if (Take(QStringLiteral(")"))) return node;
        do {
            node->children.push_back(ParseOr());
        } while (Take(QStringLiteral(",")));
        if (!Take(QStringLiteral(")"))) {
            SkipBlanks();
            FailReportExpression(text_, Position(), QStringLiteral("\")\" of \",\" verwacht"));
        }
        return node;
    }

    // Refers to the caller's string, so the Parser must not outlive it. This holds here, since a
    // Parser lives only during one constructor call.
    const QString& text_;
    qsizetype pos_ = 0;
};

}  // namespace

// text_ is initialised before the body runs, so the Parser's reference points at the member. A
// syntax error throws before the object exists.
ReportExpression::ReportExpression(const QString& text) : text_(text) {
    root_ = Parser(text_).ParseAll();
}

ReportExpression::~ReportExpression() = default;
ReportExpression::ReportExpression(ReportExpression&&) noexcept = default;
ReportExpression& ReportExpression::operator=(ReportExpression&&) noexcept = default;

// Each call walks the same tree; the text goes along only for the error messages.
ReportValue ReportExpression::Evaluate(const ReportScope& scope) const {
    return EvaluateReportNode(text_, *root_, scope);
}

// Example: Pagina [PAGE] van [TOTALPAGES] gives two parts, (Pagina , PAGE) and ( van ,
// TOTALPAGES), with each part's literal printed before its expression. A ] outside any bracket
// stays literal text.
ReportText::ReportText(const QString& text) {
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching bracket: brackets nest, quoted texts are skipped.
        const qsizetype open = i;
        // depth starts at 0 because the scan revisits the opening bracket and counts it to 1.
        int depth = 0;
        bool quoted = false;
        qsizetype close = -1;
        for (qsizetype j = i; j < text.size(); ++j) {
            const QChar c = text[j];
            // Quotes toggle a flag so that brackets inside a quoted text do not count. A doubled
            // quote toggles twice and stays balanced.
            if (c == QLatin1Char('\'')) {
                quoted = !quoted;
            } else if (!quoted && c == QLatin1Char('[')) {
                ++depth;
            } else if (!quoted && c == QLatin1Char(']') && --depth == 0) {
                close = j;
                break;
            }
        }
        if (close < 0) {
            throw ReportError(QStringLiteral("Fout in tekst \"%1\": de \"[\" op positie %2 wordt "
                                             "niet gesloten.")
                                  .arg(text)
                                  .arg(open + 1));
        }
        // Only the inside of the outer brackets is parsed. Inner brackets are parsed again as
        // groups by ParsePrimary.
        parts_.push_back({literal, ReportExpression(text.mid(open + 1, close - open - 1))});
        literal.clear();
        i = close + 1;
    }
    // A trailing literal gets its own part, and an empty text still yields one empty part.
    if (!literal.isEmpty() || parts_.empty()) parts_.push_back({literal, std::nullopt});
}

QString ReportText::Expand(const ReportScope& scope) const {
    QString result;
    for (const Part& part : parts_) {
        result += part.literal;
        if (part.expression) result += part.expression->Evaluate(scope).ToText();
    }
    return result;
}

bool ReportText::Mentions(const QString& name) const {
    for (const Part& part : parts_) {
        // The test is a case-insensitive substring search on the expression text, so a longer name
        // or a quoted text containing name also counts. Literal parts are never searched.
        if (part.expression && part.expression->Text().contains(name, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

}  // namespace gradesheet
