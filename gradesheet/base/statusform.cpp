#include "gradesheet/base/statusform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <functional>
#include <string>

#include "gradesheet/base/dpiscale.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

// Cleared by itself when the window that opened the busy window frees it.
QPointer<TStatusForm> g_processingForm;

/// Lets the event loop paint and run timers, but keeps every key press and
/// mouse click out, so no action starts again while the work goes on.
void ProcessPendingPaints() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

/// Keys and clicks, in whatever form they reach a window or a widget.
bool IsTeachersInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod: return true;
        default: return false;
    }
}

/// Lets what the teacher typed or clicked while the busy window stood, and
/// what still waits in the queue, reach the window's filter, which drops it:
/// delivered after the work, it would act on what shows then (a plan, a
/// question) before the teacher has seen it. Timers and sockets wait.
void DropWaitingInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

/// How long a new busy window waits for the window manager before the work
/// starts without it.
constexpr std::chrono::milliseconds kExposeWait{400};

/// True once Qt knows the window is on the screen: from then on a repaint
/// reaches the screen at once, also from the transfer tick.
bool OnScreen(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && handle->isExposed() && window.testAttribute(Qt::WA_Mapped);
}

/// Lets the events run (user input kept out) until the window manager has
/// exposed the window and Qt has painted it, for kExposeWait at most. The
/// work that follows blocks the event loop: a window exposed only then would
/// stay unpainted, the white of what lay under it, until the work is done.
void WaitUntilOnScreen(const QPointer<TStatusForm>& window) {
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(kExposeWait);  // its timeout ends the wait below
    while (window && !OnScreen(*window) && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
}

QLabel* MakeLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(10);
    label->setFont(font);
    label->setCursor(Qt::WaitCursor);
    return label;
}

}  // namespace

TStatusForm::TStatusForm(const QString& message, QWidget* opener)
    : QWidget(opener, Qt::Window | Qt::FramelessWindowHint), opener_(opener) {
    setObjectName(QStringLiteral("ProcessingForm"));
    setFixedSize(400, 150);
    // Every other window refuses input while this one is shown.
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Light));
    setPalette(pal);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    messageLabel_ = MakeLabel(message, frame);
    // The message stands once: the line below it shows only what the work
    // reports on top of it.
    statusLabel_ = MakeLabel(QString(), frame);
    // One line high at least; a longer status takes the lines it needs from
    // the message's room, so that it is read whole.
    statusLabel_->setMinimumHeight(30);
    layout->addWidget(messageLabel_, 1);
    layout->addWidget(statusLabel_);

    const model::TEnvironment* env = model::GetEnvironment();
    if (env && env->DesignDPI() > 0) {
        const int dpi = env->DesignDPI();
        setFixedSize(ScaleFromDesign(400, dpi), ScaleFromDesign(150, dpi));
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    previousHook_ = model::GetOnStatus();
    model::SetOnStatus([this](const std::string& text) { ShowStatus(text); });
}

TStatusForm::~TStatusForm() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    model::SetOnStatus(previousHook_);
    // The window the teacher worked in gets the keyboard back.
    if (opener_ && opener_->isVisible()) {
        opener_->activateWindow();
        opener_->raise();
    }
}

QString TStatusForm::Message() const { return messageLabel_->text(); }

QString TStatusForm::StatusText() const { return statusLabel_->text(); }

void TStatusForm::ShowStatus(const std::string& text) {
    const QString status = QString::fromStdString(text);
    // A status back at the message (the work's own status popped) leaves the
    // line empty rather than show the sentence twice.
    statusLabel_->setText(status == messageLabel_->text() ? QString() : status);
    ProcessPendingPaints();
}

bool TStatusForm::eventFilter(QObject* watched, QEvent* event) {
    // A window opened over this one (a question during the work) takes its
    // input as usual.
    if (IsTeachersInput(event->type()) && QApplication::activeModalWidget() == this) return true;
    return QWidget::eventFilter(watched, event);
}

TStatusForm* ShowProcessingForm(const std::string& message) {
    if (g_processingForm) return g_processingForm;
    QWidget* opener = QApplication::activeModalWidget();
    if (!opener) opener = QApplication::activeWindow();
    g_processingForm = new TStatusForm(QString::fromStdString(message), opener);
    // Installed last, the filter sees every event before the others do (the
    // dialogs' rule for Return among them).
    qApp->installEventFilter(g_processingForm);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    g_processingForm->show();
    WaitUntilOnScreen(g_processingForm);
    // The window may have gone meanwhile (its opener freed by an event).
    if (g_processingForm) {
        g_processingForm->repaint();
        ProcessPendingPaints();
    }
    return g_processingForm;
}

void HideProcessingForm() {
    static bool hiding = false;
    if (!g_processingForm || hiding) return;
    hiding = true;
    DropWaitingInput();
    hiding = false;
    QGuiApplication::restoreOverrideCursor();
    // The window may have gone meanwhile (its opener freed by an event).
    TStatusForm* form = g_processingForm;
    g_processingForm = nullptr;
    delete form;
}

bool ProcessingFormShown() { return g_processingForm != nullptr; }

void RepaintProcessingForm() {
    if (g_processingForm) g_processingForm->repaint();
}

ProcessingScope::ProcessingScope(const std::string& message) : opened_(!ProcessingFormShown()) {
    ShowProcessingForm(message);
}

ProcessingScope::~ProcessingScope() {
    if (opened_) HideProcessingForm();
}

BusyHook ProcessingFormHook() {
    return [](const std::string& message, const std::function<void()>& step) {
        ProcessingScope busy(message);
        step();
    };
}

}  // namespace gradesheet

#include "moc_statusform.cpp"
