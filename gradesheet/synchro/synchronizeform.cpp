/*
 * A dialog that builds two tab pages over the presenter's models, wraps each tree model in an icon
 * proxy, and maps every view index back to the presenter's model before asking the presenter
 * anything. The presenter drives the window through onChanged, which calls UpdateFromPresenter to
 * pick the page, the caption and the enabled buttons. The constructor takes over the status hook
 * so status texts show in the status label, and the destructor gives both hooks back.
 * ExecuteSynchronize builds the presenter and the window on the stack and starts the preparation
 * from the running modal loop.
 */
#include "gradesheet/synchro/synchronizeform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/qtprompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/login/websiteloginform.h"
#include "gradesheet/synchro/synchroviews.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

// Puts the caption above the content; the content takes all spare height, and the box adds no
// margins of its own.
QWidget* Labelled(const QString& caption, QWidget* content) {
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(content, 1);
    return box;
}

// Makes the tree read-only and headerless; double click no longer expands, since the pages use it
// to toggle a step. The icon box is twice the small icon width plus two pixels, e.g. 16 gives 34
// by 16, so two small images fit side by side.
void SetUpTree(QTreeView& tree, QAbstractItemModel& model, bool expand) {
    tree.setModel(&model);
    tree.setHeaderHidden(true);
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.setExpandsOnDoubleClick(false);
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    tree.setIconSize(QSize(2 * size + 2, size));
    if (!expand) return;
    // Auto-expand: every rebuild shows the whole tree.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &tree, [&tree] { tree.expandAll(); });
    tree.expandAll();
}

}  // namespace

// The widgets are built before the hooks are set, so the first status text or onChanged call finds
// the label and the pages in place; the closing UpdateFromPresenter shows the presenter's state
// before any call back.
TSynchronizeForm::TSynchronizeForm(SynchronizePresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName("SynchronizeForm");
    setWindowTitle("Synchronisatie met administratie");
    setSizeGripEnabled(true);
    setMinimumSize(DesignScaleX(720), DesignScaleY(460));

    pages_ = new QTabWidget();
    pages_->addTab(MakeGroepPage(), "Groepen");
    pages_->addTab(MakeLeerlingPage(), "Leerlingen");

    status_ = new QLabel();
    synchronize_ = new QPushButton("Synchroniseren");
    synchronize_->setDefault(true);
    close_ = new QPushButton("Sl&uiten");
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(status_, 1);
    buttons->addWidget(synchronize_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    connect(synchronize_, &QPushButton::clicked, this, &TSynchronizeForm::SynchronizeClicked);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    // Kept so that the destructor can put the earlier status hook back.
    previousHook_ = model::GetOnStatus();
    model::SetOnStatus([this](const std::string& text) { ShowStatus(text); });
    presenter_.onChanged = [this] { UpdateFromPresenter(); };
    InitForm(*this, "Synchronisatie met administratie");
    UpdateFromPresenter();
}

// onChanged is cleared because the presenter outlives the window and would otherwise call into a
// destroyed form.
TSynchronizeForm::~TSynchronizeForm() {
    presenter_.onChanged = nullptr;
    model::SetOnStatus(previousHook_);
}

QWidget* TSynchronizeForm::MakeGroepPage() {
    bronnen_ = new TBronTableView();
    bronnen_->setModel(&presenter_.BronList());
    bronnen_->verticalHeader()->hide();
    // Design widths of the three source columns, scaled like the window's minimum size.
    const int widths[] = {85, 80, 200};
    for (int column = 0; column < 3; ++column)
        bronnen_->setColumnWidth(column, DesignScaleX(widths[column]));
    bronnen_->horizontalHeader()->setStretchLastSection(true);

    groepTree_ = new TDropTreeView();
    groepIcons_ = new TSyncIconProxy(this);
    groepIcons_->setSourceModel(&presenter_.GroepTree());
    SetUpTree(*groepTree_, *groepIcons_, true);
    // A drag carries a row of the source table; its object is cast to TDisplayBronData, which
    // gives null for any other kind, and CanDrop refuses null. The target is mapped from the icon
    // proxy to the presenter's tree.
    groepTree_->canDrop = [this](int row, const QModelIndex& target) {
        return presenter_.CanDrop(
            dynamic_cast<TDisplayBronData*>(presenter_.BronList().ObjectAt(row)),
            groepIcons_->mapToSource(target));
    };
    groepTree_->drop = [this](int row, const QModelIndex& target) {
        presenter_.Drop(dynamic_cast<TDisplayBronData*>(presenter_.BronList().ObjectAt(row)),
                        groepIcons_->mapToSource(target));
    };
    connect(groepTree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        presenter_.Toggle(groepIcons_->mapToSource(index));
    });

    rename_ = new QToolButton();
    rename_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    rename_->setToolTip("Geselecteerde groep hernoemen");
    addGroep_ = new QToolButton();
    addGroep_->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    addGroep_->setToolTip("Nieuwe groep aanmaken");
    connect(rename_, &QToolButton::clicked, this, &TSynchronizeForm::RenameClicked);
    connect(addGroep_, &QToolButton::clicked, this, [this] { presenter_.AddGroep(); });
    // The rename button depends on the current group, so each move of the current item refreshes
    // it.
    connect(groepTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateFromPresenter(); });

    auto* right = new QWidget();
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(Labelled("Volgende groepen aanmaken in scorelonje", groepTree_), 1);
    auto* tools = new QVBoxLayout();
    tools->addSpacing(DesignScaleY(20));
    tools->addWidget(rename_);
    tools->addWidget(addGroep_);
    tools->addStretch(1);
    rightLayout->addLayout(tools);

    auto* splitter = new QSplitter();
    splitter->addWidget(Labelled("Leerlinggroepen in administratie", bronnen_));
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(splitter, 1);
    auto* hint = new QLabel(
        "Sleep leerlinggroepen uit de administratie naar de groepen in het scorelonje.\n"
        "Dubbelklik op de groep acties om een actie te activeren of de-activeren.");
    layout->addWidget(hint);
    return page;
}

QWidget* TSynchronizeForm::MakeLeerlingPage() {
    bronLeerlingen_ = new QTreeView();
    bronIcons_ = new TSyncIconProxy(this);
    bronIcons_->setSourceModel(&presenter_.BronTree());
    // The sources start folded: a school lists hundreds of pupils.
    SetUpTree(*bronLeerlingen_, *bronIcons_, false);
    // SetUpTree left room for two images; the source tree is narrowed back to one small icon.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    bronLeerlingen_->setIconSize(QSize(size, size));

    leerlingTree_ = new QTreeView();
    leerlingIcons_ = new TSyncIconProxy(this);
    leerlingIcons_->setSourceModel(&presenter_.LeerlingTree());
    SetUpTree(*leerlingTree_, *leerlingIcons_, true);
    connect(leerlingTree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        presenter_.Toggle(leerlingIcons_->mapToSource(index));
    });

    auto* splitter = new QSplitter();
    splitter->addWidget(Labelled("Leerlingen in administratie", bronLeerlingen_));
    splitter->addWidget(Labelled("Acties in scorelonje", leerlingTree_));
    splitter->setStretchFactor(0, 1);
    // The plan gets two thirds of the width.
    splitter->setStretchFactor(1, 2);
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(splitter);
    return page;
}

// Page 0 is the group page and 1 the pupil page. The chosen tab is enabled before it is made
// current, and the other is disabled only after that.
void TSynchronizeForm::UpdateFromPresenter() {
    const int page = presenter_.CurrentPage() == SynchronizePresenter::Page::Groepen ? 0 : 1;
    pages_->setTabEnabled(page, true);
    pages_->setCurrentIndex(page);
    // The stage decides the page: the other one is not chosen by hand.
    pages_->setTabEnabled(1 - page, false);
    synchronize_->setText(presenter_.ButtonCaption());
    const bool enabled = presenter_.ButtonEnabled();
    // A stage that is not ready switches the main button off. Qt would move
    // the focus it holds on to "Sluiten", which then takes Return for itself:
    // the focus goes to the stage's plan instead, so the main button stays the
    // one Return presses once the stage is ready.
    if (!enabled && focusWidget() == synchronize_) {
        QTreeView* plan = page == 0 ? groepTree_ : leerlingTree_;
        plan->setFocus(Qt::OtherFocusReason);
    }
    synchronize_->setEnabled(enabled);
    // The proxy index is mapped to the presenter's model; with no current item the invalid index
    // goes on to CanRename.
    const QModelIndex current = groepIcons_->mapToSource(groepTree_->currentIndex());
    rename_->setEnabled(presenter_.CanRename(current));
    addGroep_->setEnabled(presenter_.CanAddGroep());
}

// A true answer from Synchronize closes the window the same way Sluiten does; otherwise the window
// stays open and follows the presenter's new state.
void TSynchronizeForm::SynchronizeClicked() {
    if (presenter_.Synchronize()) {
        reject();
        return;
    }
    UpdateFromPresenter();
}

void TSynchronizeForm::RenameClicked() {
    presenter_.Rename(groepIcons_->mapToSource(groepTree_->currentIndex()));
}

// Called during long website work: the label is repainted and pending events are run, except user
// input, so the text shows at once while clicks and keys wait.
void TSynchronizeForm::ShowStatus(const std::string& text) {
    status_->setText(QString::fromStdString(text));
    status_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Without environment settings nothing opens. The presenter is declared before the form, so it is
// destroyed after it, as the form's constructor requires. The empty factory makes the presenter
// fall back to NewWebSiteComm.
void ExecuteSynchronize(QWidget* opener, Prompts& prompts, bool hasGroups) {
    model::TEnvironment* settings = model::GetEnvironment();
    if (!settings) return;
    QWidget* parent = WindowInUse(opener);
    SynchronizePresenter presenter(*settings, prompts, QtLoginDialog(prompts, parent), {},
                                   ProcessingFormHook());
    TSynchronizeForm form(presenter, parent);
    // The preparation fetches while the window is on screen.
    QTimer::singleShot(0, &form, [&presenter, hasGroups] { presenter.Start(hasGroups); });
    form.exec();
}

}  // namespace gradesheet

#include "moc_synchronizeform.cpp"
