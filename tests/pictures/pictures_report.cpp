// The print preview over a small marks list: a title, a running header, a
// framed table with a column header and a pupil who left the class, and a
// footer with the page number.

#include <QStringList>

#include "gradesheet/report/afdrukform.h"
#include "gradesheet/report/report.h"
#include "pictures.h"

namespace {

// Builds a small five-band marks-list template in code. Its bracketed fields name a dataset and a
// column, for example [Main.Naam]. DrawReportPreview fills a twelve-pupil "Main" dataset and a
// one-row "HEADER" dataset with those columns. It then attaches both datasets to a report with the
// template, prepares it and shows the result in the preview form. The report engine fills in the
// placeholders when Prepare runs.
gradesheet::ReportTextItem Item(double x, double w, double h, const char* text,
                                gradesheet::ReportHAlign align = gradesheet::ReportHAlign::Left) {
    gradesheet::ReportTextItem item;
    // Every item sits at the top of its band, so within a band only x, width and height place it.
    item.rect = QRectF(x, 0, w, h);
    item.text = QString::fromUtf8(text);
    item.hAlign = align;
    item.vAlign = gradesheet::ReportVAlign::Middle;
    return item;
}

gradesheet::ReportTemplate MarksList() {
    using gradesheet::ReportBandKind;
    using gradesheet::ReportHAlign;
    gradesheet::ReportTemplate t;
    t.page.marginLeft = t.page.marginRight = 15;
    t.page.marginTop = t.page.marginBottom = 12;
    // The second field is the band height and the item height is at most that. The title is 16
    // high with a 9-high text item.
    gradesheet::ReportBand title{ReportBandKind::Title,
                                 16,
                                 {},
                                 false,
                                 {Item(0, 180, 9, "[HEADER.Vak] – [HEADER.Omschrijving]")}};
    // Only the title item gets a 15-point bold Helvetica font. The other items keep the default
    // font.
    title.items[0].font = {QStringLiteral("Helvetica"), 15, true, false};
    gradesheet::ReportBand header{
        ReportBandKind::PageHeader,
        9,
        {},
        false,
        {Item(0, 120, 6, "Groep [HEADER.Groep], [HEADER.Datum]"),
         Item(120, 60, 6, "Maximum [HEADER.Maximum]", ReportHAlign::Right)}};
    // Each x is the previous x plus its width: 0+15=15, 15+10=25, 25+85=110, 110+20=130, and
    // 130+50=180. That matches the 180 width of the title and the 120+60 of the page header.
    gradesheet::ReportBand columns{
        ReportBandKind::ColumnHeader,
        7,
        {},
        false,
        {Item(0, 15, 7, "Klas"), Item(15, 10, 7, "Nr", ReportHAlign::Center),
         Item(25, 85, 7, "Naam"), Item(110, 20, 7, "Punt", ReportHAlign::Right),
         Item(130, 50, 7, "Commentaar")}};
    // The dataset name "Main" must match the name given to AddDataset in DrawReportPreview. The x
    // offsets and widths repeat those of the column header, so the cells line up under their
    // headings.
    gradesheet::ReportBand detail{ReportBandKind::Detail,
                                  6.5,
                                  QStringLiteral("Main"),
                                  true,
                                  {Item(0, 15, 6.5, "[Main.KlasCode]"),
                                   Item(15, 10, 6.5, "[Main.KlasNummer]", ReportHAlign::Center),
                                   Item(25, 85, 6.5, "[Main.Naam] [Main.Voornaam]"),
                                   Item(110, 20, 6.5, "[Main.Beoordeling]", ReportHAlign::Right),
                                   Item(130, 50, 6.5, "[Main.Commentaar]")}};
    // Both bands get a 0.5 frame on all four sides. Bold is set to true only for the column header
    // band and false for the detail band.
    for (auto* band : {&columns, &detail}) {
        for (gradesheet::ReportTextItem& item : band->items) {
            item.frame = {true, true, true, true, 0.5};
            item.font.bold = band == &columns;
        }
    }
    // Items 2 and 4 are the name and comment cells, the two that can hold longer text.
    detail.items[2].wordWrap = true;
    detail.items[4].wordWrap = true;
    gradesheet::ReportBand footer{
        ReportBandKind::PageFooter,
        6,
        {},
        false,
        {Item(0, 180, 5, "Pagina [PAGE] van [TOTALPAGES]", ReportHAlign::Right)}};
    footer.items[0].font.pointSize = 8;
    // The bands are listed in the order title, page header, column header, detail and footer.
    t.bands = {title, header, columns, detail, footer};
    return t;
}

bool DrawReportPreview(pictures::Context& context) {
    gradesheet::ReportTableDataset rows(
        {"KlasCode", "KlasNummer", "Naam", "Voornaam", "Beoordeling", "Commentaar"});
    // The three lists are parallel, with twelve entries each, and the loop reads them by the same
    // index up to names.size().
    const QStringList names{"Aerts",    "Claes", "De Smet", "Dubois",   "Goossens", "Jacobs",
                            "Janssens", "Maes",  "Mertens", "Michiels", "Peeters",  "Willems"};
    const QStringList firsts{"Lotte",  "Noah",  "Emma",  "Lucas", "Marie", "Arthur",
                             "Louise", "Jules", "Elise", "Finn",  "Nora",  "Victor"};
    const QStringList marks{"14,5", "11",  "17,5", "9",  "",   "12,5",
                            "16",   "8,5", "13",   "19", "15", "10,5"};
    for (int i = 0; i < names.size(); ++i) {
        QString first = firsts[i];
        QString name = names[i];
        // Row 6 becomes the pupil who left. The name turns into "(Janssens Louise)", and the
        // first-name field starts with a line break, so the detail cell "[Main.Naam]
        // [Main.Voornaam]" spans two lines.
        if (i == 6) {
            name = QStringLiteral("(%1 %2)").arg(name, first);
            first = QStringLiteral("\r\nuit klas op 31/01/2026");
        }
        // Class numbers run from 1 to 12. Row 4 gets "Z" in place of its empty mark, and only row
        // 1 gets a comment.
        rows.AddRow({QStringLiteral("5A"), QString::number(i + 1), name, first,
                     i == 4 ? QStringLiteral("Z") : marks[i],
                     i == 1 ? QStringLiteral("Herkansing na de vakantie") : QString()});
    }
    gradesheet::ReportTableDataset header({"Vak", "Omschrijving", "Groep", "Datum", "Maximum"});
    // With these values the title reads "Wiskunde – Toets goniometrie" and the page header reads
    // "Groep 5A Wiskunde, 14/11" and "Maximum 20".
    header.AddRow({"Wiskunde", "Toets goniometrie", "5A Wiskunde", "14/11", "20"});

    gradesheet::Report report;
    report.SetTemplate(MarksList());
    report.AddDataset(QStringLiteral("Main"), rows);
    report.AddDataset(QStringLiteral("HEADER"), header);
    // Prepare comes after both datasets are added, because the placeholders are filled from them.
    const gradesheet::PreparedReport prepared = report.Prepare();
    gradesheet::TAfdrukForm form(prepared);
    const bool written = pictures::Render(form, context, "afdrukvoorbeeld");
    form.reject();
    return written;
}

const pictures::Registration reportRegistration{{"afdrukvoorbeeld"}, DrawReportPreview};

}  // namespace
