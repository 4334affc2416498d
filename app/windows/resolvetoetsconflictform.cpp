/*
 * Builds the modal window for test-column conflicts and keeps its widgets in step with a
 * ResolveToetsConflictPresenter. Widget signals call the presenter's moves and edits. The
 * presenter's OnChanged calls ShowConflict, which rewrites every control from the conflict the
 * presenter currently shows. The updating_ flag is raised during that rewrite so the checkbox's
 * own signal does not write back into the conflict. ExecuteResolveToetsConflicts hands the list
 * over, runs the window and answers whether it closed with OK.
 */
#include "app/windows/resolvetoetsconflictform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "server/website/toetsconflict.h"

namespace app {

TResolveToetsConflictForm::TResolveToetsConflictForm(gradesheet::Prompts& prompts, QWidget* parent)
    : QDialog(parent), presenter_(prompts) {
    setObjectName("ResolveToetsConflictForm");
    setWindowTitle("Conflicterende toetsen gevonden");
    BuildControls();
    // The hook is set after BuildControls so that ShowConflict always finds the widgets. The
    // direct call below draws the state before any list is set: Count is 0 and Current is nullptr,
    // so the counter reads "Conflict 1 van 0", the fields are empty and disabled, and OK is shown
    // because 0 >= -1.
    presenter_.OnChanged = [this] { ShowConflict(); };
    gradesheet::InitForm(*this);
    ShowConflict();
}

void TResolveToetsConflictForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        "Een of meerdere  toetsen komende  van de server  zijn reeds aanwezig in het lokale "
        "scorelonje.\nGelieve voor elke toets aan te geven welke actie ondernomen moet worden.",
        this);
    explanation->setWordWrap(true);
    explanation->setMinimumWidth(440);
    layout->addWidget(explanation);

    auto* grid = new QGridLayout;
    count_ = new QLabel(this);
    code_ = new QLabel(this);
    local_ = new QLabel(this);
    remote_ = new QLabel(this);
    for (QLabel* value : {code_, local_, remote_}) {
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    notSync_ = new QCheckBox("Toets niet &synchroniseren", this);
    newCode_ = new QLineEdit(this);
    // The edit caps typing in Qt characters; the presenter trims the text again to whole UTF-8
    // characters with the same limit.
    newCode_->setMaxLength(ResolveToetsConflictPresenter::kMaxNewCodeLength);
    auto* newCodeLabel = new QLabel("&Nieuwe code", this);
    newCodeLabel->setBuddy(newCode_);
    grid->addWidget(new QLabel("Toets", this), 0, 0);
    grid->addWidget(count_, 0, 1);
    grid->addWidget(new QLabel("Code", this), 1, 0);
    grid->addWidget(code_, 1, 1);
    grid->addWidget(new QLabel("lokale omschrijving", this), 2, 0);
    grid->addWidget(local_, 2, 1);
    grid->addWidget(new QLabel("Server omschrijving", this), 3, 0);
    grid->addWidget(remote_, 3, 1);
    grid->addWidget(notSync_, 4, 1);
    grid->addWidget(newCodeLabel, 5, 0);
    grid->addWidget(newCode_, 5, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* moves = new QHBoxLayout;
    previous_ = new QPushButton("&Vorige", this);
    previous_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    next_ = new QPushButton("Vol&gende", this);
    next_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    for (QPushButton* button : {previous_, next_}) {
        button->setFlat(true);
        // Without auto-default a focused move button does not take Enter; on the last conflict
        // Enter goes to OK, which is made default there.
        button->setAutoDefault(false);
        moves->addWidget(button);
    }
    moves->addStretch();
    layout->addLayout(moves);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("&OK", this);
    cancel_ = new QPushButton("&Annuleren", this);
    cancel_->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // accept is overridden below, so a click on OK first passes through the presenter's
    // validation.
    connect(ok_, &QPushButton::clicked, this, &TResolveToetsConflictForm::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(previous_, &QPushButton::clicked, this, [this] { presenter_.Previous(); });
    connect(next_, &QPushButton::clicked, this, [this] { presenter_.Next(); });
    // ShowConflict's setChecked also emits toggled; the guard lets only the user's clicks reach
    // the presenter.
    connect(notSync_, &QCheckBox::toggled, this, [this](bool on) {
        if (!updating_) presenter_.SetDoNotSynchronize(on);
    });
    // textEdited fires for typing only, not for ShowConflict's setText, so a redraw never feeds
    // back as an edit.
    connect(newCode_, &QLineEdit::textEdited, this,
            [this](const QString& text) { presenter_.SetNewCode(text.toStdString()); });
}

void TResolveToetsConflictForm::SetConflicten(server::TToetsConflictList& conflicts) {
    presenter_.SetConflicten(&conflicts);
}

void TResolveToetsConflictForm::ShowConflict() {
    updating_ = true;
    const server::TToetsConflict* conflict = presenter_.Current();
    count_->setText(QString::fromStdString(presenter_.CountText()));
    code_->setText(conflict ? QString::fromStdString(conflict->ConflictCode()) : QString());
    local_->setText(conflict ? QString::fromStdString(conflict->LocalDescription()) : QString());
    remote_->setText(conflict ? QString::fromStdString(conflict->RemoteDescription()) : QString());
    notSync_->setEnabled(conflict != nullptr);
    notSync_->setChecked(conflict && conflict->DoNotSynchronize());
    const QString newCode = conflict ? QString::fromStdString(conflict->NewCode()) : QString();
    // The text is replaced only when it differs, so a redraw caused by typing does not reset the
    // cursor.
    if (newCode_->text() != newCode) newCode_->setText(newCode);
    newCode_->setEnabled(presenter_.NewCodeEnabled());
    previous_->setEnabled(presenter_.CanPrevious());
    next_->setEnabled(presenter_.CanNext());
    // OK is hidden until the last conflict and becomes the default button there.
    ok_->setVisible(presenter_.OkShown());
    ok_->setDefault(presenter_.OkShown());
    updating_ = false;
}

void TResolveToetsConflictForm::accept() {
    // When Ok refuses, the presenter has already shown the validation text and the window stays
    // open.
    if (presenter_.Ok()) QDialog::accept();
}

bool ExecuteResolveToetsConflicts(server::TToetsConflictList& conflicts,
                                  gradesheet::Prompts& prompts, QWidget* parent) {
    TResolveToetsConflictForm window(prompts, parent);
    window.SetConflicten(conflicts);
    // The window lives on this stack frame; edits were written straight into the conflicts, so
    // they stay whatever exec answers.
    return window.exec() == QDialog::Accepted;
}

}  // namespace app

#include "moc_resolvetoetsconflictform.cpp"
