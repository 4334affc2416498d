/*
 * Builds the modal upload dialog: a tab page with the class and subject-part tree, a tab page with
 * the marks grid, a checkbox, and send and close buttons. The widgets only pass user actions on to
 * UploadPuntenPresenter (toggle a part, request a page, set the count flag, send). The presenter
 * calls back through onChanged, and UpdateFromPresenter then brings the labels, checkbox, page and
 * send button in line. The tree shows the presenter's mediator through TUploadIconProxy, which
 * turns image values into icons. The grid shows the presenter's rows through
 * TMediatorUploadPunten, with a delegate on the comment column. ExecuteUploadPunten creates the
 * presenter, prepares it and runs the form.
 */
#include "gradesheet/upload/uploadpuntenform.h"

#include <array>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/qtext.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/entry/editmemoform.h"
#include "gradesheet/login/websiteloginform.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

// The index, counted from 0, of "Commentaar" in TMediatorUploadPunten's column list; the "..."
// delegate goes on this column.
constexpr int kCommentaarColumn = 4;

/// The comment cells: the text with a "..." button at the right that opens
/// the comment editor.
class CommentaarDelegate : public QStyledItemDelegate {
public:
    CommentaarDelegate(std::function<void(int row)> clicked, QObject* parent)
        : QStyledItemDelegate(parent), clicked_(std::move(clicked)) {}

    // A square at the cell's right edge whose side is the smaller of height and width. A cell
    // spanning x 100 to 299 with height 24 gives width 24 and left 299 - 24 + 1 = 276, so the
    // button covers 276 to 299.
    static QRect ButtonRect(const QRect& cell) {
        const int width = std::min(cell.height(), cell.width());
        return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem text = option;
        // The text ends one pixel before the button so the two never overlap.
        text.rect.setRight(ButtonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect).adjusted(1, 1, -1, -1);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        // Falls back to the application style when the option carries no widget.
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Only a release over the button opens the comment editor, and returning true consumes it;
        // other events and clicks elsewhere in the cell go to the base delegate.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (ButtonRect(option.rect).contains(mouse->position().toPoint())) {
                clicked_(index.row());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    std::function<void(int row)> clicked_;
};

/// The marks grid's view: Tab and Shift+Tab after a value the grid refused
/// keep the cursor on its cell, so that the correction typed next reaches
/// the same pupil.
class UploadPuntenView : public QTableView {
protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        const auto* list = qobject_cast<const TObjectListModel*>(model());
        const bool moves = hint == QAbstractItemDelegate::EditNextItem ||
                           hint == QAbstractItemDelegate::EditPreviousItem;
        // The Tab move is dropped only while the refused cell is still the current one; without a
        // refused cell the hint passes unchanged.
        if (moves && list && list->RefusedCell().isValid() && list->RefusedCell() == currentIndex())
            hint = QAbstractItemDelegate::NoHint;
        QTableView::closeEditor(editor, hint);
    }
};

/// The marks grid: pupil, class and number as read, the mark (a percentage)
/// and the comment editable.
class TMediatorUploadPunten : public TObjectListModel {
public:
    // The fourth value marks the two editable columns, mark and comment; the widths are design
    // widths, scaled in the form's constructor.
    explicit TMediatorUploadPunten(QObject* parent)
        : TObjectListModel({{"Leerling", "Leerling", 200, false},
                            {"Klas", "Klas", 50, false},
                            {"Nummer", "Nr", 30, false},
                            {"Waarde", "Punt (%)", 40, true},
                            {"Commentaar", "Commentaar", 250, true}},
                           parent) {}
};

}  // namespace

/// Shows the class tree's image values as icons drawn with the style's
/// standard icons, made once.
class TUploadIconProxy : public QIdentityProxyModel {
public:
    explicit TUploadIconProxy(QObject* parent)
        : QIdentityProxyModel(parent),
          icons_{QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon),
                 QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning),
                 QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton),
                 QApplication::style()->standardIcon(QStyle::SP_FileIcon)} {}

    QVariant data(const QModelIndex& index, int role) const override {
        // Only DecorationRole is changed: the source's kUploadImageRole value is used as an index
        // into icons_, and a missing or out-of-range value gives no icon.
        if (role != Qt::DecorationRole) return QIdentityProxyModel::data(index, role);
        const QVariant image = QIdentityProxyModel::data(index, kUploadImageRole);
        if (!image.isValid()) return {};
        const int at = image.toInt();
        if (at < 0 || at >= static_cast<int>(icons_.size())) return {};
        return icons_[static_cast<std::size_t>(at)];
    }

private:
    // By TUploadImage: a chosen class, a class without, a chosen subject
    // part, another subject part.
    std::array<QIcon, 4> icons_;
};

TUploadPuntenForm::TUploadPuntenForm(UploadPuntenPresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName("UploadPuntenForm");
    setWindowTitle("Punten overbrengen naar rapport");
    setSizeGripEnabled(true);
    setMinimumSize(DesignScaleX(760), DesignScaleY(420));

    pages_ = new QTabWidget();

    auto* vakPage = new QWidget();
    selectLabel_ = new QLabel("Selecteer voor elk van de klassen in de groep het vakonderdeel");
    tree_ = new QTreeView();
    // The proxy is owned by the form; its source, the presenter's tree, is not.
    icons_ = new TUploadIconProxy(this);
    icons_->setSourceModel(&presenter_.Tree());
    tree_->setModel(icons_);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Double click chooses a subject part, so it must not also fold the tree.
    tree_->setExpandsOnDoubleClick(false);
    // A model reset loses the view's expansion state, so the tree is expanded again after every
    // SetSubject of the mediator.
    connect(icons_, &QAbstractItemModel::modelReset, tree_, [this] { tree_->expandAll(); });
    tree_->expandAll();
    auto* vakLayout = new QVBoxLayout(vakPage);
    vakLayout->addWidget(selectLabel_);
    vakLayout->addWidget(tree_, 1);
    pages_->addTab(vakPage, "Rapport vakonderdelen");

    auto* puntenPage = new QWidget();
    puntenLabel_ = new QLabel("De volgende punten worden doorgestuurd naar het rapport");
    gridModel_ = new TMediatorUploadPunten(this);
    gridModel_->SetSubject(&presenter_.Rows());
    grid_ = new UploadPuntenView();
    grid_->setModel(gridModel_);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing, so typing a mark into a cell replaces its value at once.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->setItemDelegateForColumn(
        kCommentaarColumn, new CommentaarDelegate([this](int row) { EditComment(row); }, grid_));
    // The designed widths, and never narrower than a column's title.
    for (int i = 0; i < static_cast<int>(gridModel_->Columns().size()); ++i) {
        const TListColumn& column = gridModel_->Columns()[static_cast<std::size_t>(i)];
        const int title = grid_->horizontalHeader()->fontMetrics().horizontalAdvance(column.title);
        // Never narrower than the title plus a margin: at scale 1, the "Punt (%)" column designed
        // at 40 with a 50-pixel title gets max(40, 50 + 16) = 66.
        grid_->setColumnWidth(i, std::max(DesignScaleX(column.width), title + DesignScaleX(16)));
    }
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + DesignScaleY(8));
    connect(gridModel_, &TObjectListModel::EditFailed, this, [this](const QString& message) {
        // The refused cell is taken as a persistent index before the message is shown, so it still
        // points at the same cell afterwards.
        const QPersistentModelIndex refused = gridModel_->RefusedCell();
        presenter_.Prompter().Message(MessageKind::Error, message.toStdString());
        // A click elsewhere moved the cursor before the value was refused: it
        // goes back to the refused cell, where the correction belongs.
        QTimer::singleShot(0, grid_, [this, refused] {
            if (refused.isValid() && grid_->currentIndex() != refused)
                grid_->setCurrentIndex(refused);
        });
    });
    auto* puntenLayout = new QVBoxLayout(puntenPage);
    puntenLayout->addWidget(puntenLabel_);
    puntenLayout->addWidget(grid_, 1);
    pages_->addTab(puntenPage, "Punten en commentaren");

    toetsAantal_ = new QCheckBox("Aantal toetsen/taken  waarop punt gebaseerd is (%d), doorsturen");
    upload_ = new QPushButton("&Punten overbrengen");
    upload_->setDefault(true);
    close_ = new QPushButton("&Sluiten");
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(toetsAantal_);
    buttons->addStretch(1);
    buttons->addWidget(upload_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) { PageChosen(index); });
    connect(tree_, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { TreeDoubleClicked(index); });
    // Lets eventFilter take Enter and Space before the tree or the dialog handle them.
    tree_->installEventFilter(this);
    connect(toetsAantal_, &QCheckBox::toggled, this,
            [this](bool on) { presenter_.SetSendToetsAantal(on); });
    connect(upload_, &QPushButton::clicked, this, [this] {
        // Success closes the dialog. A failure with Gone() rejects it. Any other failure leaves it
        // open for another try.
        if (presenter_.Send())
            accept();
        else if (presenter_.Gone())
            reject();  // deleted elsewhere, told: no send can help
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // Cleared in the destructor, because the presenter outlives the form.
    presenter_.onChanged = [this] { UpdateFromPresenter(); };
    InitForm(*this);
    // Replaces the designed texts, including the checkbox caption, with the presenter's as soon as
    // it has them.
    UpdateFromPresenter();
}

TUploadPuntenForm::~TUploadPuntenForm() { presenter_.onChanged = nullptr; }

void TUploadPuntenForm::UpdateFromPresenter() {
    toetsAantal_->setVisible(presenter_.ToetsAantalVisible());
    toetsAantal_->setText(Q(presenter_.ToetsAantalCaption()));
    // If this changes the box, toggled passes back to the presenter the same value it reported.
    toetsAantal_->setChecked(presenter_.SendToetsAantal());
    // The designed texts stand until the presenter has its own.
    if (!presenter_.SelectLabel().empty()) selectLabel_->setText(Q(presenter_.SelectLabel()));
    if (!presenter_.PuntenLabel().empty()) puntenLabel_->setText(Q(presenter_.PuntenLabel()));
    // Tab 1 is the marks page, as added in the constructor.
    const int page = presenter_.CurrentPage() == UploadPuntenPresenter::Page::Punten ? 1 : 0;
    if (pages_->currentIndex() != page) {
        // Blocks currentChanged so that PageChosen does not ask the presenter again for the page
        // it chose itself.
        const QSignalBlocker block(pages_);
        pages_->setCurrentIndex(page);
    }
    // Sending needs loaded classes and is offered once; after a send the button stays disabled.
    upload_->setEnabled(presenter_.Klassen() != nullptr && !presenter_.Sent());
}

void TUploadPuntenForm::PageChosen(int index) {
    // Any tab other than 1 maps to the subject-part page.
    const auto page = index == 1 ? UploadPuntenPresenter::Page::Punten
                                 : UploadPuntenPresenter::Page::Vakonderdelen;
    // A refused change puts the page back.
    if (!presenter_.RequestPage(page)) UpdateFromPresenter();
}

void TUploadPuntenForm::TreeDoubleClicked(const QModelIndex& index) {
    // The view's indexes belong to the proxy and must be mapped to the mediator. A class node
    // gives nullptr, so choosing a class does nothing.
    TDisplayVakOnderdeelData* row = presenter_.Tree().VakOnderdeelAt(icons_->mapToSource(index));
    if (row) presenter_.ToggleVakOnderdeel(*row);
}

bool TUploadPuntenForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return, Enter and Space are consumed here; other keys reach the tree as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            TreeDoubleClicked(tree_->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TUploadPuntenForm::EditComment(int row) {
    // A row that is not a TDisplayUploadPunt is ignored.
    auto* punt = dynamic_cast<TDisplayUploadPunt*>(gridModel_->ObjectAt(row));
    if (!punt) return;
    std::string text = punt->Commentaar();
    // The editComment hook, when set, replaces EditMemoText; the text is edited in place and
    // stored only when confirmed.
    const bool confirmed = editComment ? editComment(text) : EditMemoText(text, this);
    if (confirmed) punt->SetCommentaar(text);
}

bool ExecuteUploadPunten(model::TBerekenToets& toets, Prompts& prompts, QWidget* parent) {
    model::TEnvironment* settings = model::GetEnvironment();
    // Without an environment nothing is prepared or shown.
    if (!settings) return false;
    // The empty factory makes the presenter fall back to its own default. The presenter is
    // declared before the form, so the form is destroyed first, as the form requires.
    UploadPuntenPresenter presenter(*settings, prompts, QtLoginDialog(prompts, parent), {},
                                    ProcessingFormHook());
    // When Prepare fails the window is never shown.
    if (!presenter.Prepare(&toets)) return false;
    TUploadPuntenForm form(presenter, parent);
    form.exec();
    // The result depends on whether a send succeeded, not on how the dialog was closed.
    return presenter.Sent();
}

}  // namespace gradesheet

#include "moc_uploadpuntenform.cpp"
