/*
 * Builds the SQL dialog's widgets and binds them to an SQLPresenter, which owns the rules and the
 * grid model. Each action passes its presenter call to Guarded with its own message. The
 * presenter's onChanged hook calls Refresh, which pulls the action states and the current page
 * back from the presenter, and each reset of the grid model reapplies the column widths.
 * ShowSQLWindow leases a database, wraps it in a connection and a presenter on its own stack, and
 * runs the dialog modally, so all of them end when exec returns.
 */
#include "app/sql/sqlform.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

#include "app/core/application.h"
#include "app/sql/sqlconnection.h"
#include "app/sql/sqlpresenter.h"
#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "opf/connectionpool.h"
#include "opf/log.h"
#include "opf/persistence.h"

namespace app {

TSQLForm::TSQLForm(SQLPresenter& console, QWidget* parent) : QDialog(parent), console_(console) {
    setObjectName("SQLForm");
    setWindowTitle("Execute SQL");
    setSizeGripEnabled(true);
    BuildControls();
    gradesheet::InitForm(*this);
    // The hook is set only after BuildControls because Refresh touches the actions and the tabs.
    // The first Refresh then matches them to the console's current state.
    console_.onChanged = [this] { Refresh(); };
    Refresh();
}

TSQLForm::~TSQLForm() { console_.onChanged = nullptr; }

void TSQLForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    tools->setObjectName("TBSQL");
    tools->setIconSize(QSize(24, 24));
    execute_ = tools->addAction(style()->standardIcon(QStyle::SP_MediaPlay), "Execute");
    execute_->setObjectName("TBExecute");
    execute_->setToolTip("Execute SQL");
    // Ctrl+Return runs the statement while the memo has focus, where a plain Return only inserts a
    // line break.
    execute_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    commit_ = tools->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), "Commit");
    commit_->setObjectName("TBCommit");
    commit_->setToolTip("Commit transaction");
    rollback_ = tools->addAction(style()->standardIcon(QStyle::SP_DialogCancelButton), "Rollback");
    rollback_->setObjectName("TBRollback");
    rollback_->setToolTip("Roll back  transaction");
    tools->addSeparator();
    export_ = tools->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), "Export");
    export_->setObjectName("TBExport");
    export_->setToolTip("Export");
    layout->addWidget(tools);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PCSQL");
    memo_ = new QPlainTextEdit(pages_);
    memo_->setObjectName("MSQL");
    QFont fixed = memo_->font();
    fixed.setFamily("Monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    memo_->setFont(fixed);
    pages_->addTab(memo_, "SQL");
    grid_ = new QTableView(pages_);
    grid_->setObjectName("SGResult");
    // The view shows the presenter's own model, so Load, Clear and fetchMore reach it with no
    // further wiring.
    grid_->setModel(&console_.Grid());
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    pages_->addTab(grid_, "Resultaat");
    pages_->setMinimumSize(gradesheet::DesignScaleX(520), gradesheet::DesignScaleY(300));
    layout->addWidget(pages_, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName("BPOK");
    QPushButton* close = buttons->addButton("&Sluiten", QDialogButtonBox::RejectRole);
    // Without auto-default the Close button does not become the default, so Enter does not close
    // the dialog.
    close->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(execute_, &QAction::triggered, this, [this] {
        Guarded("De SQL opdracht kon niet uitgevoerd worden.", [this] { Execute(); });
    });
    connect(commit_, &QAction::triggered, this, [this] {
        Guarded("De transactie kon niet bevestigd worden.", [this] { console_.Commit(); });
    });
    connect(rollback_, &QAction::triggered, this, [this] {
        Guarded("De transactie kon niet teruggedraaid worden.", [this] { console_.Rollback(); });
    });
    connect(export_, &QAction::triggered, this, [this] {
        Guarded("Het resultaat kon niet geëxporteerd worden.", [this] { Export(); });
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pages_, &QTabWidget::currentChanged, this,
            [this](int index) { console_.SetPage(index == 1 ? SqlPage::Result : SqlPage::Sql); });
    // Widths are reapplied after each reset, which is when Load or Clear has replaced the columns.
    connect(&console_.Grid(), &QAbstractItemModel::modelReset, this,
            [this] { ApplyColumnWidths(); });
}

void TSQLForm::Execute() { console_.Execute(memo_->toPlainText().toStdString()); }

void TSQLForm::Refresh() {
    const bool open = console_.InTransaction();
    commit_->setEnabled(open);
    rollback_->setEnabled(open);
    export_->setEnabled(console_.CanExport());
    pages_->setCurrentIndex(console_.Page() == SqlPage::Result ? 1 : 0);
}

void TSQLForm::ApplyColumnWidths() {
    // A column is never narrower than its title, so every title can be read.
    const auto& columns = console_.Grid().Columns();
    const QHeaderView& header = *grid_->horizontalHeader();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        // The design width is scaled to the screen, but a title whose size hint is wider wins.
        const int width = gradesheet::DesignScaleX(columns[static_cast<std::size_t>(i)].width);
        grid_->setColumnWidth(i, std::max(width, header.sectionSizeHint(i)));
    }
}

void TSQLForm::Export() {
    // Without rows the save dialog is never shown.
    if (!console_.CanExport()) return;
    QFileDialog dialog(this, "Export");
    dialog.setObjectName("SDExport");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("csv");
    dialog.setNameFilters({"CSV files (*.csv)", "Text files (*.txt)", "All files (*)"});
    dialog.setFileMode(QFileDialog::AnyFile);
    // Cancelling, or ending with no file chosen, writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // setDefaultSuffix adds .csv only to a name typed without a suffix.
    console_.ExportCsv(dialog.selectedFiles().front().toStdString());
}

void TSQLForm::done(int result) {
    bool mayClose = false;
    // mayClose starts false, so the window stays open unless CloseQuery actually answers true.
    Guarded("Het SQL venster kon niet gesloten worden.", [&] { mayClose = console_.CloseQuery(); });
    if (!mayClose) return;
    // Closed runs only once closing is allowed, and it rolls back any transaction still open
    // before the dialog finishes.
    console_.Closed();
    QDialog::done(result);
}

void TSQLForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The memo gets focus only when the SQL page is current.
    if (pages_->currentIndex() == 0) memo_->setFocus();
}

void ShowSQLWindow(QWidget* parent, gradesheet::Prompts& prompts) {
    ShowSQLWindow(parent, prompts, opf::GPersistenceLayers());
}

void ShowSQLWindow(QWidget* parent, gradesheet::Prompts& prompts, opf::PersistenceLayers& layers) {
    opf::DatabaseLease database;
    try {
        // A failed lease is logged and shown, and no window opens.
        database = layers.LockDatabase();
    } catch (const std::exception& error) {
        opf::Log(opf::lsError, std::string("SQL window: ") + error.what());
        prompts.Message(
            gradesheet::MessageKind::Error,
            "Er is geen verbonden databank om SQL op uit te voeren.\n" + std::string(error.what()));
        return;
    }
    // Locals are destroyed in reverse order on return: the window first, which clears the hook,
    // then the presenter, which rolls back, then the connection and finally the lease.
    const std::unique_ptr<SqlConnection> connection = MakeLayerConnection(*database);
    SQLPresenter console(*connection, prompts);
    TSQLForm window(console, parent);
    window.exec();
}

}  // namespace app

#include "moc_sqlform.cpp"
