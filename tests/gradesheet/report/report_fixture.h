#pragma once

// A small pupil list for the report engine's tests: a template with every
// kind of band, and a dataset of numbered pupils.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "gradesheet/report/reportdata.h"
#include "gradesheet/report/reporttemplate.h"

namespace reporttest {

inline gradesheet::ReportTextItem Text(double x, double y, double w, double h, QString text) {
    gradesheet::ReportTextItem item;
    item.rect = QRectF(x, y, w, h);
    item.text = std::move(text);
    return item;
}

inline gradesheet::ReportBand Band(gradesheet::ReportBandKind kind, double height,
                                   std::vector<gradesheet::ReportTextItem> items) {
    gradesheet::ReportBand band;
    band.kind = kind;
    band.height = height;
    band.items = std::move(items);
    return band;
}

/// A4 portrait, margins 10 mm. Title 20 mm (first page), page header 10 mm
/// with "Pagina [PAGE] van [TOTALPAGES]", column header 8 mm, detail rows of
/// 10 mm over "Main" (name, and the class hidden when HideKlas is 1), footer
/// 10 mm. Page 1 holds 22 rows, the others 24.
inline gradesheet::ReportTemplate PupilList() {
    using gradesheet::ReportBandKind;
    gradesheet::ReportTemplate t;
    t.variables = {{QStringLiteral("HideKlas"), QStringLiteral("0")},
                   {QStringLiteral("PuntDecimals"), QStringLiteral("'00'")}};
    t.bands.push_back(Band(ReportBandKind::Title, 20,
                           {Text(0, 0, 190, 10, QStringLiteral("Leerlingen van [HEADER.Groep]"))}));
    t.bands.push_back(Band(ReportBandKind::PageHeader, 10,
                           {Text(0, 0, 190, 8, QStringLiteral("Pagina [PAGE] van [TOTALPAGES]"))}));
    t.bands.push_back(
        Band(ReportBandKind::ColumnHeader, 8, {Text(0, 0, 100, 8, QStringLiteral("Naam"))}));
    gradesheet::ReportBand detail =
        Band(ReportBandKind::Detail, 10,
             {Text(0, 0, 100, 10, QStringLiteral("[Main.Naam]")),
              Text(100, 0, 20, 10, QStringLiteral("[Main.Klas]")),
              Text(120, 0, 70, 10, QStringLiteral("[Main.Opmerking]"))});
    detail.dataset = QStringLiteral("Main");
    detail.items[1].visibleIf = QStringLiteral("HideKlas = 0");
    detail.items[2].wordWrap = true;
    detail.items[2].frame = {true, true, true, true, 0.5};
    detail.items[0].frame = {true, true, true, true, 0.5};
    t.bands.push_back(detail);
    t.bands.push_back(Band(ReportBandKind::PageFooter, 10,
                           {Text(0, 0, 190, 10, QStringLiteral("Einde pagina [PAGE]"))}));
    return t;
}

/// Pupils "Leerling 001" .. in class "5A", without remarks.
inline gradesheet::ReportTableDataset Pupils(int count) {
    gradesheet::ReportTableDataset rows(
        {QStringLiteral("Naam"), QStringLiteral("Klas"), QStringLiteral("Opmerking")});
    for (int i = 1; i <= count; ++i) {
        rows.AddRow({QStringLiteral("Leerling %1").arg(i, 3, 10, QLatin1Char('0')),
                     QStringLiteral("5A"), QString()});
    }
    return rows;
}

inline gradesheet::ReportTableDataset Header(const QString& group) {
    gradesheet::ReportTableDataset header({QStringLiteral("Groep")});
    header.AddRow({group});
    return header;
}

}  // namespace reporttest
