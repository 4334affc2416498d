/*
 * Reads report templates from JSON, checking each value, and writes them back in the same shape.
 * TemplateReader walks the document from the top: the page, then the variables, then the bands and
 * their text items. It uses typed getters that return a default for a missing key and throw a
 * Dutch ReportError naming the file and the place when a value has the wrong type. The name tables
 * serve both directions: Choice maps a JSON string to an enum when reading, and NameOf maps it
 * back when writing. Load and Save wrap FromJson and ToJson with file handling.
 */
#include "gradesheet/report/reporttemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <array>
#include <utility>

namespace gradesheet {

// The message is stored as the exception's std::string and converted back by Message, so what()
// and Message carry the same text.
ReportError::ReportError(const QString& message) : EScorelon(message.toStdString()) {}

QString ReportError::Message() const { return QString::fromStdString(what()); }

namespace {

// Each table pairs an enum value with its JSON name. Reading and writing both use these tables, so
// changing a name here changes the file format.
const std::array<std::pair<ReportBandKind, const char*>, 5> kBandNames{{
    {ReportBandKind::Title, "title"},
    {ReportBandKind::PageHeader, "pageHeader"},
    {ReportBandKind::ColumnHeader, "columnHeader"},
    {ReportBandKind::Detail, "detail"},
    {ReportBandKind::PageFooter, "pageFooter"},
}};
const std::array<std::pair<ReportHAlign, const char*>, 3> kHAligns{
    {{ReportHAlign::Left, "left"},
     {ReportHAlign::Center, "center"},
     {ReportHAlign::Right, "right"}}};
const std::array<std::pair<ReportVAlign, const char*>, 3> kVAligns{
    {{ReportVAlign::Top, "top"},
     {ReportVAlign::Middle, "middle"},
     {ReportVAlign::Bottom, "bottom"}}};

// Returns an empty string for a value that is not in the table.
template <typename E, std::size_t N>
QString NameOf(const std::array<std::pair<E, const char*>, N>& table, E value) {
    for (const auto& [v, name] : table) {
        if (v == value) return QString::fromLatin1(name);
    }
    return {};
}

/// Reads one template, remembering the file name for its error texts.
class TemplateReader {
public:
    explicit TemplateReader(QString fileName) : fileName_(std::move(fileName)) {}

    // Always throws, so the getters and Choice need no return after a call to it.
    [[noreturn]] void Fail(const QString& what) const {
        throw ReportError(QStringLiteral("Fout in het formulier \"%1\": %2.").arg(fileName_, what));
    }

    // A missing key gives the fallback. A present value that is not a number, null included,
    // fails.
    double Number(const QJsonObject& object, const char* key, double fallback,
                  const QString& where) const {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined()) return fallback;
        if (!value.isDouble()) Fail(QStringLiteral("%1: \"%2\" is geen getal").arg(where, key));
        return value.toDouble();
    }

    // A missing flag reads as false, so every flag in the format is off by default.
    bool Flag(const QJsonObject& object, const char* key, const QString& where) const {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined()) return false;
        if (!value.isBool())
            Fail(QStringLiteral("%1: \"%2\" is geen true of false").arg(where, key));
        return value.toBool();
    }

    // A missing key gives an empty string. Callers that must tell a missing value from an empty
    // one check contains first.
    QString Text(const QJsonObject& object, const char* key, const QString& where) const {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined()) return {};
        if (!value.isString()) Fail(QStringLiteral("%1: \"%2\" is geen tekst").arg(where, key));
        return value.toString();
    }

    // Names must match exactly, case included: Left is refused where left is accepted.
    template <typename E, std::size_t N>
    E Choice(const QJsonObject& object, const char* key, E fallback,
             const std::array<std::pair<E, const char*>, N>& table, const QString& where,
             const QString& what) const {
        if (!object.contains(QLatin1String(key))) return fallback;
        const QString name = Text(object, key, where);
        for (const auto& [value, text] : table) {
            if (name == QLatin1String(text)) return value;
        }
        Fail(QStringLiteral("%1: %2 \"%3\"").arg(where, what, name));
    }

    // A missing page object arrives as an empty one, leaving every setting at its default. The
    // size is checked only when given, through SizeMm, which returns an invalid size for an
    // unknown name.
    ReportPageSetup Page(const QJsonObject& object) const {
        ReportPageSetup page;
        const QString where = QStringLiteral("pagina");
        if (object.contains(QLatin1String("size"))) {
            page.size = Text(object, "size", where);
            if (!page.SizeMm().isValid()) {
                Fail(QStringLiteral("onbekend papierformaat \"%1\"").arg(page.size));
            }
        }
        // A missing orientation counts as portrait. Only the exact words landscape and portrait
        // are accepted.
        const QString orientation = Text(object, "orientation", where);
        if (orientation == QLatin1String("landscape")) {
            page.landscape = true;
        } else if (!orientation.isEmpty() && orientation != QLatin1String("portrait")) {
            Fail(QStringLiteral("onbekende oriëntatie \"%1\"").arg(orientation));
        }
        // A missing or non-object margins value reads as empty, so each margin keeps its default.
        // A margin that is present must be a number.
        const QJsonObject margins = object.value(QLatin1String("margins")).toObject();
        const QString m = QStringLiteral("marges");
        page.marginLeft = Number(margins, "left", page.marginLeft, m);
        page.marginTop = Number(margins, "top", page.marginTop, m);
        page.marginRight = Number(margins, "right", page.marginRight, m);
        page.marginBottom = Number(margins, "bottom", page.marginBottom, m);
        return page;
    }

    // sides may be all, none, an array of side names, or absent; an absent frame or absent sides
    // gives no lines. A non-string element in the array reads as an empty name and fails as an
    // unknown side.
    ReportFrame Frame(const QJsonValue& value, const QString& where) const {
        ReportFrame frame;
        if (value.isUndefined()) return frame;
        if (!value.isObject()) Fail(QStringLiteral("%1: \"frame\" is geen object").arg(where));
        const QJsonObject object = value.toObject();
        const QJsonValue sides = object.value(QLatin1String("sides"));
        if (sides.isString() && sides.toString() == QLatin1String("all")) {
            frame.left = frame.top = frame.right = frame.bottom = true;
        } else if (sides.isArray()) {
            for (const QJsonValue& side : sides.toArray()) {
                const QString name = side.toString();
                if (name == QLatin1String("left")) {
                    frame.left = true;
                } else if (name == QLatin1String("top")) {
                    frame.top = true;
                } else if (name == QLatin1String("right")) {
                    frame.right = true;
                } else if (name == QLatin1String("bottom")) {
                    frame.bottom = true;
                } else {
                    Fail(QStringLiteral("%1: onbekende kant \"%2\"").arg(where, name));
                }
            }
        } else if (!(sides.isString() && sides.toString() == QLatin1String("none")) &&
                   !sides.isUndefined()) {
            Fail(QStringLiteral("%1: onbekende kanten van het kader").arg(where));
        }
        // The width is read even when no side is set.
        frame.lineWidth = Number(object, "width", frame.lineWidth, where);
        return frame;
    }

    // where names the item in every message, as in tekst 2 van band 1 ("title").
    ReportTextItem Item(const QJsonValue& value, const QString& where) const {
        if (!value.isObject()) Fail(QStringLiteral("%1 is geen object").arg(where));
        const QJsonObject object = value.toObject();
        ReportTextItem item;
        const QJsonArray rect = object.value(QLatin1String("rect")).toArray();
        // A missing rect reads as an empty array and fails the count check. A zero width or height
        // passes.
        if (rect.size() != 4 || !rect[0].isDouble() || !rect[1].isDouble() || !rect[2].isDouble() ||
            !rect[3].isDouble()) {
            Fail(QStringLiteral("%1 heeft geen rechthoek [x, y, breedte, hoogte]").arg(where));
        }
        item.rect =
            QRectF(rect[0].toDouble(), rect[1].toDouble(), rect[2].toDouble(), rect[3].toDouble());
        if (item.rect.width() < 0 || item.rect.height() < 0) {
            Fail(QStringLiteral("%1 heeft een negatieve breedte of hoogte").arg(where));
        }
        item.text = Text(object, "text", where);
        const QJsonObject font = object.value(QLatin1String("font")).toObject();
        // The family is replaced only when given, so an item without one keeps the default family.
        if (font.contains(QLatin1String("family"))) item.font.family = Text(font, "family", where);
        item.font.pointSize = Number(font, "size", item.font.pointSize, where);
        // The size is checked after the fallback is applied, so the default size is checked too.
        if (item.font.pointSize <= 0)
            Fail(QStringLiteral("%1: lettergrootte 0 of kleiner").arg(where));
        item.font.bold = Flag(font, "bold", where);
        item.font.italic = Flag(font, "italic", where);
        item.hAlign = Choice(object, "align", item.hAlign, kHAligns, where,
                             QStringLiteral("onbekende uitlijning"));
        item.vAlign = Choice(object, "valign", item.vAlign, kVAligns, where,
                             QStringLiteral("onbekende verticale uitlijning"));
        item.frame = Frame(object.value(QLatin1String("frame")), where);
        item.wordWrap = Flag(object, "wordWrap", where);
        // The visibility condition is kept as plain text; this reader does not parse it as an
        // expression.
        item.visibleIf = Text(object, "visible", where);
        return item;
    }

    ReportBand Band(const QJsonValue& value, int number) const {
        QString where = QStringLiteral("band %1").arg(number);
        if (!value.isObject()) Fail(QStringLiteral("%1 is geen object").arg(where));
        const QJsonObject object = value.toObject();
        ReportBand band;
        // type is required even though Choice has a fallback, which would otherwise pick the
        // default kind without a word.
        if (!object.contains(QLatin1String("type")))
            Fail(QStringLiteral("%1 heeft geen type").arg(where));
        band.kind = Choice(object, "type", band.kind, kBandNames, where,
                           QStringLiteral("onbekend bandtype"));
        where += QStringLiteral(" (\"%1\")").arg(NameOf(kBandNames, band.kind));
        // The height is required: a missing value fails here instead of falling back.
        if (!object.value(QLatin1String("height")).isDouble()) {
            Fail(QStringLiteral("%1 heeft geen hoogte").arg(where));
        }
        band.height = object.value(QLatin1String("height")).toDouble();
        if (band.height < 0) Fail(QStringLiteral("%1 heeft een negatieve hoogte").arg(where));
        band.dataset = Text(object, "dataset", where);
        // Only a detail band must name a dataset; the other kinds may leave it empty.
        if (band.kind == ReportBandKind::Detail && band.dataset.isEmpty()) {
            Fail(QStringLiteral("%1 noemt geen gegevensverzameling (\"dataset\")").arg(where));
        }
        band.stretch = Flag(object, "stretch", where);
        const QJsonValue items = object.value(QLatin1String("items"));
        // Absent items means an empty band; an items value of any other type is refused.
        if (!items.isUndefined() && !items.isArray()) {
            Fail(QStringLiteral("%1: \"items\" is geen lijst").arg(where));
        }
        int index = 0;
        for (const QJsonValue& item : items.toArray()) {
            // Items are numbered from 1 in the messages.
            band.items.push_back(
                Item(item, QStringLiteral("tekst %1 van %2").arg(++index).arg(where)));
        }
        return band;
    }

    ReportTemplate Read(const QByteArray& json) const {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        // The byte offset of a JSON error is reported as the position.
        if (error.error != QJsonParseError::NoError) {
            throw ReportError(
                QStringLiteral("Het formulier \"%1\" is geen geldig JSON-bestand: %2 (positie %3).")
                    .arg(fileName_, error.errorString())
                    .arg(error.offset));
        }
        if (!document.isObject()) Fail(QStringLiteral("het bestand is geen JSON-object"));
        const QJsonObject root = document.object();
        ReportTemplate result;
        result.page = Page(root.value(QLatin1String("page")).toObject());
        // QJsonObject iterates its keys in sorted order, so the variables are stored sorted by
        // name rather than in file order.
        const QJsonObject variables = root.value(QLatin1String("variables")).toObject();
        for (auto it = variables.begin(); it != variables.end(); ++it) {
            if (!it.value().isString()) {
                Fail(QStringLiteral("de waarde van variabele \"%1\" is geen tekst").arg(it.key()));
            }
            result.variables.push_back({it.key(), it.value().toString()});
        }
        if (!root.value(QLatin1String("bands")).isArray())
            Fail(QStringLiteral("er is geen lijst \"bands\""));
        int number = 0;
        for (const QJsonValue& value : root.value(QLatin1String("bands")).toArray()) {
            ReportBand band = Band(value, ++number);
            // Each band kind may occur only once, which lets FindBand return the first match.
            if (result.FindBand(band.kind) != nullptr) {
                Fail(QStringLiteral("band %1: er is al een band \"%2\"")
                         .arg(number)
                         .arg(NameOf(kBandNames, band.kind)));
            }
            result.bands.push_back(std::move(band));
        }
        return result;
    }

private:
    QString fileName_;
};

// Writes every field, defaults included, so a saved item reads back the same. An empty sides array
// reads as no frame, and a missing visible key reads as an empty condition.
QJsonObject ItemToJson(const ReportTextItem& item) {
    QJsonObject object;
    object.insert(QStringLiteral("rect"),
                  QJsonArray{item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height()});
    object.insert(QStringLiteral("text"), item.text);
    object.insert(QStringLiteral("font"),
                  QJsonObject{{QStringLiteral("family"), item.font.family},
                              {QStringLiteral("size"), item.font.pointSize},
                              {QStringLiteral("bold"), item.font.bold},
                              {QStringLiteral("italic"), item.font.italic}});
    object.insert(QStringLiteral("align"), NameOf(kHAligns, item.hAlign));
    object.insert(QStringLiteral("valign"), NameOf(kVAligns, item.vAlign));
    QJsonArray sides;
    if (item.frame.left) sides.append(QStringLiteral("left"));
    if (item.frame.top) sides.append(QStringLiteral("top"));
    if (item.frame.right) sides.append(QStringLiteral("right"));
    if (item.frame.bottom) sides.append(QStringLiteral("bottom"));
    object.insert(QStringLiteral("frame"),
                  QJsonObject{{QStringLiteral("sides"), sides},
                              {QStringLiteral("width"), item.frame.lineWidth}});
    object.insert(QStringLiteral("wordWrap"), item.wordWrap);
    if (!item.visibleIf.isEmpty()) object.insert(QStringLiteral("visible"), item.visibleIf);
    return object;
}

}  // namespace

// Names match without regard to case, and an unknown name returns a default QSizeF, which is
// invalid. Landscape swaps the sides, so Letter becomes 279.4 × 215.9.
QSizeF ReportPageSetup::SizeMm() const {
    QSizeF portrait;
    if (size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
        portrait = {210, 297};
    } else if (size.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0) {
        portrait = {297, 420};
    } else if (size.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0) {
        portrait = {148, 210};
    } else if (size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) {
        portrait = {215.9, 279.4};
    } else {
        return {};
    }
    return landscape ? portrait.transposed() : portrait;
}

// The path also serves as the file name in every later error message.
ReportTemplate ReportTemplate::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ReportError(QStringLiteral("Kon het formulier \"%1\" niet openen: %2.")
                              .arg(path, file.errorString()));
    }
    return FromJson(file.readAll(), path);
}

ReportTemplate ReportTemplate::FromJson(const QByteArray& json, const QString& fileName) {
    return TemplateReader(fileName).Read(json);
}

// dataset and stretch are written only when set, which matches the reader's defaults when they are
// absent.
QByteArray ReportTemplate::ToJson() const {
    QJsonObject root;
    root.insert(
        QStringLiteral("page"),
        QJsonObject{{QStringLiteral("size"), page.size},
                    {QStringLiteral("orientation"),
                     page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")},
                    {QStringLiteral("margins"),
                     QJsonObject{{QStringLiteral("left"), page.marginLeft},
                                 {QStringLiteral("top"), page.marginTop},
                                 {QStringLiteral("right"), page.marginRight},
                                 {QStringLiteral("bottom"), page.marginBottom}}}});
    QJsonObject vars;
    for (const ReportVariable& variable : variables) vars.insert(variable.name, variable.value);
    root.insert(QStringLiteral("variables"), vars);
    QJsonArray bandArray;
    for (const ReportBand& band : bands) {
        QJsonObject object{{QStringLiteral("type"), NameOf(kBandNames, band.kind)},
                           {QStringLiteral("height"), band.height}};
        if (!band.dataset.isEmpty()) object.insert(QStringLiteral("dataset"), band.dataset);
        if (band.stretch) object.insert(QStringLiteral("stretch"), true);
        QJsonArray items;
        for (const ReportTextItem& item : band.items) items.append(ItemToJson(item));
        object.insert(QStringLiteral("items"), items);
        bandArray.append(object);
    }
    root.insert(QStringLiteral("bands"), bandArray);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void ReportTemplate::Save(const QString& path) const {
    QSaveFile file(path);
    // The steps stop at the first failure: open, then write, then commit. QSaveFile replaces the
    // file only on commit, so a failure leaves the old template in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToJson()) < 0 || !file.commit()) {
        throw ReportError(QStringLiteral("Kon het formulier \"%1\" niet schrijven: %2.")
                              .arg(path, file.errorString()));
    }
}

// Returns the first band of the kind, or nullptr when there is none.
const ReportBand* ReportTemplate::FindBand(ReportBandKind kind) const {
    for (const ReportBand& band : bands) {
        if (band.kind == kind) return &band;
    }
    return nullptr;
}

const ReportVariable* ReportTemplate::FindVariable(const QString& name) const {
    for (const ReportVariable& variable : variables) {
        // Names compare without regard to case, so of two variables that differ only in case, the
        // first one wins.
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0) return &variable;
    }
    return nullptr;
}

}  // namespace gradesheet
