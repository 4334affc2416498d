/*
 * Shows a prepared report as a print preview and prints it. The form holds a toolbar, a zoom menu
 * whose checkable actions form one exclusive group, and a scroll area with a ReportPageView that
 * paints the pages. The view reads the form's report and PreviewZoom by reference. Every zoom
 * choice, show or resize updates zoom_ first, then the button label, then calls the view's Update
 * so that it resizes and repaints. Printing asks for the page range in a print dialog and runs the
 * print under Guard with the form's prompts.
 */
#include "gradesheet/report/afdrukform.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "gradesheet/base/guard.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/qtprompts.h"

namespace gradesheet {

namespace {

QSizeF FirstPageSize(const PreparedReport& report) {
    // A report without pages gets an A4 size in millimetres, so the zoom still has a page to
    // scale.
    return report.pages.empty() ? QSizeF(210, 297) : report.pages.front().sizeMm;
}

}  // namespace

/// The pages at the present zoom: one under the other, or two side by side,
/// white on grey.
class ReportPageView : public QWidget {
public:
    ReportPageView(const PreparedReport& report, const PreviewZoom& zoom, QWidget* parent)
        : QWidget(parent), report_(report), zoom_(zoom) {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(palette);
    }

    /// Sizes the view for the zoom and repaints.
    void Update() {
        const QSizeF page = zoom_.PagePixels();
        // Example: with 5 pages, two per row, rows is (5+2-1)/2 = 3, and the width 2·(w+gap)+gap
        // leaves a gap before, between and after the pages.
        const int perRow = zoom_.TwoPages() ? 2 : 1;
        // At least one page slot is sized, so an empty report still shows a grey area the size of
        // one page.
        const int pages = std::max<int>(1, static_cast<int>(report_.pages.size()));
        const int rows = (pages + perRow - 1) / perRow;
        const double gap = PreviewZoom::kGap;
        resize(static_cast<int>(perRow * (page.width() + gap) + gap),
               static_cast<int>(rows * (page.height() + gap) + gap));
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        QPainter painter(this);
        const QSizeF page = zoom_.PagePixels();
        const int perRow = zoom_.TwoPages() ? 2 : 1;
        const double gap = PreviewZoom::kGap;
        for (std::size_t i = 0; i < report_.pages.size(); ++i) {
            // Page index i goes to column i mod perRow and row i / perRow; with two per row, index
            // 3 sits in column 1 of row 1.
            const int column = static_cast<int>(i) % perRow;
            const int row = static_cast<int>(i) / perRow;
            const QRectF target(gap + column * (page.width() + gap),
                                gap + row * (page.height() + gap), page.width(), page.height());
            // Pages outside the area being repainted are skipped, so scrolling a long report draws
            // only the pages that are visible.
            if (!target.intersects(QRectF(event->rect()))) continue;
            // The dark rectangle, shifted 3 pixels, is partly covered by the white page, which
            // leaves a shadow on the right and at the bottom.
            painter.fillRect(target.translated(3, 3), QColor(64, 64, 64));
            painter.fillRect(target, Qt::white);
            RenderPreparedPage(painter, report_.pages[i], target);
        }
    }

private:
    // Both references belong to the form, which must outlive this view.
    const PreparedReport& report_;
    const PreviewZoom& zoom_;
};

// prompts_ is set from ownPrompts_, so ownPrompts_ must be declared before prompts_ in the class,
// because members are built in declaration order.
TAfdrukForm::TAfdrukForm(const PreparedReport& report, QWidget* parent)
    : QDialog(parent),
      report_(report),
      ownPrompts_(std::make_unique<QtPrompts>(this)),
      prompts_(ownPrompts_.get()),
      zoom_(FirstPageSize(report), 96) {
    setObjectName(QStringLiteral("AfdrukForm"));
    setWindowTitle(QStringLiteral("Afdrukvoorbeeld"));

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(top);
    buttons->setContentsMargins(4, 4, 4, 4);
    ZoomBtn = new QPushButton(QStringLiteral("200%"), top);
    ZoomBtn->setObjectName(QStringLiteral("ZoomBtn"));
    ZoomBtn->setToolTip(QStringLiteral("Vergroting kiezen"));
    PrintBtn = new QPushButton(QStringLiteral("&Afdrukken..."), top);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    FindBtn = new QPushButton(QStringLiteral("&Zoeken"), top);
    FindBtn->setObjectName(QStringLiteral("FindBtn"));
    FindBtn->hide();
    ExitBtn = new QPushButton(QStringLiteral("&Sluiten"), top);
    ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
    for (QPushButton* button : {ZoomBtn, PrintBtn, FindBtn, ExitBtn}) {
        // Without auto-default none of these buttons becomes the default button that Enter
        // presses.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    ProcMenu = new QMenu(this);
    ProcMenu->setObjectName(QStringLiteral("ProcMenu"));
    zoomGroup_ = new QActionGroup(this);
    zoomGroup_->setExclusive(true);
    for (const ZoomChoice& choice : ZoomChoices()) {
        QAction* item = ProcMenu->addAction(choice.caption);
        item->setCheckable(true);
        item->setData(choice.tag);
        // 100 is checked at the start to match the DoZoom(100) that showEvent runs.
        item->setChecked(choice.tag == 100);
        zoomGroup_->addAction(item);
        // The tag is copied because choice refers into the iterated list, which need not exist
        // when the action fires.
        const int tag = choice.tag;
        connect(item, &QAction::triggered, this, [this, tag] { DoZoom(tag); });
    }

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("Preview"));
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new ReportPageView(report_, zoom_, scroll_);
    scroll_->setWidget(view_);
    // The view keeps the size that Update gives it, and the scroll area scrolls over it.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ProcMenu->popup(view_->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(scroll_, 1);

    connect(ZoomBtn, &QPushButton::clicked, this, &TAfdrukForm::ZoomBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TAfdrukForm::PrintBtnClick);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);

    resize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // The dialog is centred on the primary screen's free area; without a screen it stays where
        // Qt places it.
        move(available.center() - rect().center());
    }
    InitForm(*this);
}

TAfdrukForm::~TAfdrukForm() = default;

// Null falls back to the form's own prompts, so prompts_ is never null.
void TAfdrukForm::SetPrompts(Prompts* prompts) { prompts_ = prompts ? prompts : ownPrompts_.get(); }

QAction* TAfdrukForm::CheckedItem() const { return zoomGroup_->checkedAction(); }

QSize TAfdrukForm::sizeHint() const { return {860, 760}; }

void TAfdrukForm::DoZoom(int tag) {
    for (QAction* item : zoomGroup_->actions()) {
        // A zoom chosen from code, as in showEvent, checks its menu item too; the exclusive group
        // unchecks the others.
        if (item->data().toInt() == tag) item->setChecked(true);
    }
    // The viewport size goes with the tag, so the zoom can relate the page to the visible area.
    zoom_.Choose(tag, QSizeF(scroll_->viewport()->size()));
    ZoomBtn->setText(zoom_.Label());
    view_->Update();
}

void TAfdrukForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This runs on show, when the scroll area has its laid-out size, and it resets each showing to
    // 100%.
    DoZoom(100);
}

void TAfdrukForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A resize keeps the chosen zoom but gives it the new viewport size; the label is set again
    // because the zoom may depend on that size.
    zoom_.Resize(QSizeF(scroll_->viewport()->size()));
    ZoomBtn->setText(zoom_.Label());
    view_->Update();
}

void TAfdrukForm::ZoomBtnClick() {
    // The menu opens just below the button's lower left corner.
    ProcMenu->popup(ZoomBtn->mapToGlobal(QPoint(0, ZoomBtn->height())));
}

void TAfdrukForm::PrintBtnClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(report_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The whole report is preset as the range, and setMinMax keeps the choice within the report's
    // pages.
    printer.setFromTo(1, static_cast<int>(report_.pages.size()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, static_cast<int>(report_.pages.size()));
    if (dialog.exec() != QDialog::Accepted) return;
    PrintOn(printer);
}

void TAfdrukForm::PrintOn(QPrinter& printer) {
    // A failure while printing goes to Guard with this sentence and prompts_, so the teacher is
    // told instead of the dialog failing.
    Guard(*prompts_, "Het rapport werd niet afgedrukt.", [&] { PrintPrepared(report_, printer); });
}

void ShowReportPreview(const PreparedReport& report, QWidget* parent, Prompts* prompts) {
    TAfdrukForm form(report, parent);
    // A null prompts keeps the form's own QtPrompts.
    form.SetPrompts(prompts);
    form.exec();
}

}  // namespace gradesheet

#include "moc_afdrukform.cpp"
