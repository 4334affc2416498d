#pragma once

// A report template: the page, the variables the template declares, and the
// bands with their text items. Templates are JSON files of the program's own
// format (docs/reportformat.md); every length is in millimetres.

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "model/scorelon.h"

namespace gradesheet {

/// Every failure of the report engine: a template that cannot be read, an
/// expression that cannot be evaluated, a PDF that cannot be written. The
/// message is Dutch and names what could not be done, so the windows tell it
/// as they tell the model's own failures.
class ReportError : public model::EScorelon {
public:
    explicit ReportError(const QString& message);
    /// The message as a QString.
    QString Message() const;
};

enum class ReportHAlign { Left, Center, Right };
enum class ReportVAlign { Top, Middle, Bottom };

struct ReportFont {
    QString family = QStringLiteral("Helvetica");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont&) const = default;
};

/// The lines drawn around a text item; no side set means no frame.
struct ReportFrame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    /// Line width in points.
    double lineWidth = 0.5;
    bool Any() const { return left || top || right || bottom; }
    bool operator==(const ReportFrame&) const = default;
};

struct ReportTextItem {
    /// Position and size inside the band: x from the left margin, y from the
    /// band's top.
    QRectF rect;
    ReportFont font;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    ReportFrame frame;
    bool wordWrap = false;
    /// Literal text with bracketed expressions: "[Main.Naam] [Main.Voornaam]".
    QString text;
    /// An expression; the item is left out where it evaluates to false.
    /// Empty: always shown.
    QString visibleIf;
    bool operator==(const ReportTextItem&) const = default;
};

enum class ReportBandKind { Title, PageHeader, ColumnHeader, Detail, PageFooter };

struct ReportBand {
    ReportBandKind kind = ReportBandKind::Detail;
    /// Height in mm (the least height of a stretching band).
    double height = 0;
    /// Detail bands: the dataset whose rows the band repeats ("Main").
    QString dataset;
    /// Detail bands: grow with text that wraps or holds line breaks.
    bool stretch = false;
    std::vector<ReportTextItem> items;
    bool operator==(const ReportBand&) const = default;
};

struct ReportPageSetup {
    /// "A4", "A3", "A5" or "Letter".
    QString size = QStringLiteral("A4");
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    /// The sheet's size in mm, turned for landscape.
    QSizeF SizeMm() const;
    bool operator==(const ReportPageSetup&) const = default;
};

/// A declared variable. The value is an expression, evaluated where the
/// variable is used: "0", "'00'", "[PAGE] + 1".
struct ReportVariable {
    QString name;
    QString value;
    bool operator==(const ReportVariable&) const = default;
};

class ReportTemplate {
public:
    ReportPageSetup page;
    std::vector<ReportVariable> variables;
    /// At most one band of each kind.
    std::vector<ReportBand> bands;

    /// Reads a template file. Throws ReportError with a Dutch text naming
    /// the file and what is wrong (missing file, no JSON, a band without
    /// height, an unknown alignment, a text item without rectangle, ...).
    static ReportTemplate Load(const QString& path);
    /// Reads a template from JSON text; `fileName` is named in the errors.
    static ReportTemplate FromJson(const QByteArray& json, const QString& fileName);
    /// Writes the template to a file (to a temporary name, then renamed).
    /// Throws ReportError when it cannot be written.
    void Save(const QString& path) const;
    /// The template as JSON text, as Save writes it.
    QByteArray ToJson() const;

    /// The band of this kind, or nullptr.
    const ReportBand* FindBand(ReportBandKind kind) const;
    /// The declared variable (names compared without regard to case), or
    /// nullptr.
    const ReportVariable* FindVariable(const QString& name) const;

    bool operator==(const ReportTemplate&) const = default;
};

}  // namespace gradesheet
