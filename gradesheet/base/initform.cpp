#include "gradesheet/base/initform.h"

#include <QEvent>
#include <QToolButton>
#include <QWidget>
#include <stdexcept>

#include "gradesheet/base/dpiscale.h"
#include "model/scorelon.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

/// Writes a window's placement back when it is hidden or closed (only after
/// it has been shown, so that a window never shown writes nothing).
class FormStateKeeper : public QObject {
public:
    FormStateKeeper(QWidget& window, TFormNames names, bool sizeable)
        : QObject(&window), window_(window), names_(std::move(names)), sizeable_(sizeable) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_) {
            if (event->type() == QEvent::Show) {
                shown_ = true;
            } else if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) &&
                       shown_) {
                Store();
                shown_ = false;
            }
        }
        return false;
    }

private:
    void Store() const {
        if (!model::GetEnvironment()) return;
        TFormPlacement p;
        p.left = window_.pos().x();
        p.top = window_.pos().y();
        if (sizeable_) {
            p.width = window_.width();
            p.height = window_.height();
        }
        StoreFormPlacement(model::TEnvironment::ConfigFileName(true), names_, p);
    }

    QWidget& window_;
    TFormNames names_;
    bool sizeable_;
    bool shown_ = false;
};

void SetUpToolButtons(QWidget& window, bool mainForm) {
    const auto buttons = window.findChildren<QToolButton*>();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        QToolButton* b = *it;
        b->setAutoRaise(true);
        if (b->toolTip().isEmpty()) b->setToolTip(b->text());
        if (!mainForm) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

}  // namespace

TFormNames DefaultFormNames(const QWidget& window) {
    const std::string name = window.objectName().toStdString();
    if (name.empty()) throw std::logic_error("InitForm: the window has no object name");
    return {"T" + name, name};
}

bool IsSizeable(const QWidget& window) { return window.minimumSize() != window.maximumSize(); }

std::string FormStateFileName() { return model::TEnvironment::ConfigFileName(false); }

void InitForm(QWidget& window, const std::string& caption) {
    InitForm(window, DefaultFormNames(window), caption);
}

void InitForm(QWidget& window, const TFormNames& names, const std::string& caption) {
    SetUpToolButtons(window, names.className == "TMainForm");

    const model::TEnvironment* env = model::GetEnvironment();
    if (env && env->DesignDPI() >= 1) ScaleControl(window, env->DesignDPI());

    const bool sizeable = IsSizeable(window);
    // Without settings (no settings object) nothing is restored or kept.
    if (env) {
        const TFormPlacement p = LoadFormPlacement(FormStateFileName(), names, sizeable);
        if (p.HasPosition()) {
            // An explicit move also keeps a dialog from being centred when shown.
            window.move(*p.left, p.top.value_or(window.pos().y()));
        }
        if (sizeable && (p.width || p.height)) {
            window.resize(p.width.value_or(window.width()), p.height.value_or(window.height()));
        }
    }
    new FormStateKeeper(window, names, sizeable);

    if (!caption.empty()) SetFormCaption(window, caption);
}

std::string FormCaption(const std::string& bookName, const std::string& text) {
    return "[" + bookName + "] : " + text;
}

void SetFormCaption(QWidget& window, const std::string& text) {
    if (text.empty()) return;
    const model::TScorelon* book = model::GetScorelon();
    window.setWindowTitle(QString::fromStdString(FormCaption(book ? book->Name() : "", text)));
}

}  // namespace gradesheet
