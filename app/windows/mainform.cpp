/*
 * Builds the main window's controls and keeps them in step with a MainPresenter. Each button
 * carries a QAction whose handler runs the presenter's work under app::Guarded and then calls
 * Refresh. Refresh rereads the captions, the status, the work-mode icon and each action's enabled
 * and visible state. The presenter's OnChanged and the model's status hook both call into this
 * window while it lives, and the destructor clears them. The first show opens the log window and
 * defers the presenter's start-up work to the event loop, and a close must pass the presenter's
 * CloseQuery and EndRun.
 */
#include "app/windows/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/application.h"
#include "app/core/logsetup.h"
#include "app/windows/logwindow.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/qtext.h"
#include "gradesheet/base/version.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"

namespace app {

namespace {

using gradesheet::Q;

QIcon StandardIcon(const QWidget& window, QStyle::StandardPixmap pixmap) {
    return window.style()->standardIcon(pixmap);
}

/// What did not happen when the action failed, for the teacher.
const char* FailedText(MainAction action) {
    switch (action) {
        case MainAction::Leerlingen:
            return "Het venster met groepen en leerlingen kon niet geopend worden.";
        case MainAction::Toetsen: return "Het puntenblad kon niet geopend worden.";
        case MainAction::New: return "Het nieuwe scorelonje kon niet aangemaakt worden.";
        case MainAction::Open: return "Het scorelonje kon niet geopend worden.";
        case MainAction::Config: return "De configuratie kon niet getoond of bewaard worden.";
        case MainAction::Close: return "Het programma kon niet afgesloten worden.";
        case MainAction::SQL: return "Het SQL venster kon niet geopend worden.";
    }
    // Reached only for a value outside the listed enumerators.
    return "Deze handeling kon niet uitgevoerd worden.";
}

}  // namespace

TMainForm::TMainForm(model::TEnvironment& settings, MainServices services, QWidget* parent)
    : QWidget(parent),
      presenter_(std::make_unique<MainPresenter>(settings, std::move(services))),
      logToGUI_(settings.LogToGUI()) {
    setObjectName("MainForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildControls();
    gradesheet::InitForm(*this);
    // Model status text goes to the presenter, whose Changed runs Refresh through OnChanged; the
    // hook captures this, so the destructor must clear it.
    model::SetOnStatus([this](const std::string& text) {
        presenter_->DisplayStatus(text);
        // Shown at once; input waits until the work is done.
        status_->repaint();
    });
    presenter_->OnChanged = [this] { Refresh(); };
    Refresh();
}

TMainForm::~TMainForm() {
    // Both hooks capture this; clearing them keeps the presenter and the model from calling into a
    // window that is being destroyed.
    presenter_->OnChanged = nullptr;
    model::SetOnStatus(nullptr);
}

QToolButton* TMainForm::AddButton(MainAction action, const QString& caption, const QString&) {
    auto* qaction = new QAction(caption, this);
    actions_[action] = qaction;
    connect(qaction, &QAction::triggered, this, [this, action] {
        // The Open branch checks Enabled itself because it calls OpenScorelon directly and so
        // skips the check inside Execute.
        app::Guarded(FailedText(action), [this, action] {
            if (action == MainAction::Close) {
                close();
            } else if (action == MainAction::Open) {
                // Shift or Ctrl held: every school year is offered.
                const Qt::KeyboardModifiers held = QApplication::keyboardModifiers();
                if (presenter_->Enabled(MainAction::Open)) {
                    // Shift, Ctrl or both give a nonzero mask, which becomes true and offers every
                    // school year.
                    presenter_->OpenScorelon(held & (Qt::ShiftModifier | Qt::ControlModifier));
                }
            } else {
                presenter_->Execute(action);
            }
        });
        // Runs after the guarded work, so the buttons follow whatever state the action left
        // behind.
        Refresh();
    });
    auto* button = new QToolButton(this);
    buttons_[action] = button;
    button->setDefaultAction(qaction);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setMinimumWidth(84);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void TMainForm::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setPixmap(StandardIcon(*this, QStyle::SP_FileDialogDetailedView).pixmap(64, 64));
    image->setAlignment(Qt::AlignCenter);
    top->addWidget(image);
    auto* texts = new QVBoxLayout;
    scorelonLabel_ = new QLabel(this);
    QFont big = scorelonLabel_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    scorelonLabel_->setFont(big);
    userLabel_ = new QLabel(this);
    texts->addWidget(scorelonLabel_);
    texts->addWidget(userLabel_);
    top->addLayout(texts, 1);
    workMode_ = new QLabel(this);
    top->addWidget(workMode_, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    // The two arrays run in parallel: icons[i] belongs to order[i], so both must keep the same
    // length and order. The loop also chains the tab order from left to right in this order.
    const std::pair<MainAction, const char*> order[] = {
        {MainAction::New, "&Nieuw scorelonje"}, {MainAction::Open, "&Open scorelonje"},
        {MainAction::Toetsen, "&Toetsen"},      {MainAction::Leerlingen, "&Leerlingen"},
        {MainAction::Config, "&Configuratie"},  {MainAction::SQL, "S&QL"},
        {MainAction::Close, "&Afsluiten"}};
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_FileIcon,         QStyle::SP_DialogOpenButton,   QStyle::SP_FileDialogListView,
        QStyle::SP_DirHomeIcon,      QStyle::SP_FileDialogInfoView, QStyle::SP_ComputerIcon,
        QStyle::SP_DialogCloseButton};
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < std::size(order); ++i) {
        QToolButton* button = AddButton(order[i].first, order[i].second, {});
        button->defaultAction()->setIcon(StandardIcon(*this, icons[i]));
        buttons->addWidget(button);
        if (previous) setTabOrder(previous, button);
        previous = button;
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    version_ = new QLabel(Q(gradesheet::GetVersionCaption()), this);
    version_->setMinimumWidth(125);
    status_ = new QLabel(this);
    status_->setMinimumWidth(420);
    statusBar_->addWidget(version_);
    statusBar_->addWidget(status_, 1);
    layout->addWidget(statusBar_);
    // SetFixedSize pins the window to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

LogWindow* TMainForm::Log() const { return log_.data(); }

void TMainForm::Refresh() {
    setWindowTitle(Q(presenter_->WindowCaption()));
    scorelonLabel_->setText(Q(presenter_->ScorelonCaption()));
    userLabel_->setText(Q(presenter_->UserCaption()));
    status_->setText(Q(presenter_->StatusText()));
    const bool online = presenter_->Online();
    workMode_->setPixmap(
        StandardIcon(*this, online ? QStyle::SP_DriveNetIcon : QStyle::SP_DriveHDIcon)
            .pixmap(32, 32));
    workMode_->setToolTip(Q(presenter_->WorkModeHint()));
    // Enabled and Visible are asked again for every action on each call, so a button never keeps a
    // stale state after a presenter change.
    for (auto& [action, qaction] : actions_) {
        qaction->setEnabled(presenter_->Enabled(action));
        qaction->setVisible(presenter_->Visible(action));
        // A tool button does not follow its action's visibility by itself.
        buttons_.at(action)->setVisible(presenter_->Visible(action));
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows skip the one-time start-up below.
    if (shownOnce_) return;
    shownOnce_ = true;
    if (logToGUI_ && GuiLogWriter()) {
        // Parented to this window but shown with its own frame, so it is deleted with the main
        // window at the latest. log_ reads null once it is gone.
        log_ = new LogWindow(*GuiLogWriter(), this);
        log_->show();
    }
    // Once the window is on screen: the first-start question and the grade
    // book named by the settings.
    QTimer::singleShot(0, this, [this] {
        // Runs from a zero-timeout timer, so it starts only after the show has finished and
        // control is back in the event loop.
        app::Guarded("Het scorelonje uit de instellingen kon niet geopend worden.",
                     [this] { presenter_->FormShow(); });
        Refresh();
    });
}

void TMainForm::CloseAtEnd() {
    closingAtEnd_ = true;
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Once the run has ended the window stays until the program closes it:
    // the save at exit runs under it, and what that save tells stands over it.
    if (presenter_->Ended() && !closingAtEnd_) {
        // Closes are refused here while the exit save runs, until the program calls CloseAtEnd.
        event->ignore();
        return;
    }
    // CloseAtEnd skips both the question and EndRun. Otherwise canClose becomes true only when
    // CloseQuery returns true, and a successful EndRun turns it back to false so the window stays
    // during the save.
    bool canClose = closingAtEnd_;
    if (!canClose) {
        app::Guarded("Het programma kon niet afgesloten worden.",
                     [&] { canClose = presenter_->CloseQuery(); });
        // The program saves at exit first, with the window still shown.
        if (canClose && presenter_->EndRun()) canClose = false;
    }
    // After EndRun every action reports disabled, and this Refresh shows that.
    Refresh();
    if (canClose) {
        // Freed with the main window's closing: the log's window writer,
        // which feeds it, goes at the end of the run.
        delete log_.data();
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace app

#include "moc_mainform.cpp"
