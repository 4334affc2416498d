#include "gradesheet/base/initform.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "gradesheet/base/dialogbuttons.h"
#include "gradesheet/base/dpiscale.h"
#include "model/scorelon.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

std::vector<QRect>& ScreenAreasOverride() {
    static std::vector<QRect> areas;
    return areas;
}

/// The least start of a stretch of length within [lo, lo + room): start moved
/// in; lo when it does not fit.
int MoveInside(int start, int length, int lo, int room) {
    if (length >= room) return lo;
    return std::clamp(start, lo, lo + room - length);
}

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
                // Sent before the window appears, after Qt has sized it and
                // placed (for a dialog: centred) it.
                PlaceOnScreen(window_);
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
    InstallReturnPressesDefault();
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

QRect FitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum) {
    if (area.isEmpty()) return frame;
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    return {MoveInside(frame.x(), size.width(), area.x(), area.width()),
            MoveInside(frame.y(), size.height(), area.y(), area.height()), size.width(),
            size.height()};
}

std::vector<QRect> AvailableScreenAreas() {
    if (!ScreenAreasOverride().empty()) return ScreenAreasOverride();
    std::vector<QRect> areas;
    if (QGuiApplication::primaryScreen())
        areas.push_back(QGuiApplication::primaryScreen()->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas.push_back(screen->availableGeometry());
    return areas;
}

void SetAvailableScreenAreasOverride(std::vector<QRect> areas) {
    ScreenAreasOverride() = std::move(areas);
}

QRect ScreenAreaFor(const QRect& frame, const std::vector<QRect>& areas) {
    if (areas.empty()) return {};
    for (const QRect& area : areas)
        if (area.contains(frame.center())) return area;
    const auto overlap = [&frame](const QRect& area) {
        const QRect common = area.intersected(frame);
        return common.isEmpty() ? 0LL : 1LL * common.width() * common.height();
    };
    return *std::max_element(areas.begin(), areas.end(), [&](const QRect& a, const QRect& b) {
        return overlap(a) < overlap(b);
    });
}

void PlaceOnScreen(QWidget& window) {
    // A maximised, full-screen or minimised window is placed by the desktop.
    if (!window.isWindow() ||
        (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect frame = window.frameGeometry();
    const QRect area = ScreenAreaFor(frame, AvailableScreenAreas());
    const QSize margins = frame.size() - window.size();
    const QSize minimum = IsSizeable(window) ? window.minimumSize() + margins : frame.size();
    const QRect fitted = FitIntoArea(frame, area, minimum);
    if (fitted == frame) return;
    if (fitted.size() != frame.size()) window.resize(fitted.size() - margins);
    window.move(fitted.topLeft());
}

ScopedScreenAreas::ScopedScreenAreas(std::vector<QRect> areas) : previous_(ScreenAreasOverride()) {
    SetAvailableScreenAreasOverride(std::move(areas));
}

ScopedScreenAreas::~ScopedScreenAreas() { SetAvailableScreenAreasOverride(std::move(previous_)); }

std::string FormCaption(const std::string& bookName, const std::string& text) {
    return "[" + bookName + "] : " + text;
}

void SetFormCaption(QWidget& window, const std::string& text) {
    if (text.empty()) return;
    const model::TScorelon* book = model::GetScorelon();
    window.setWindowTitle(QString::fromStdString(FormCaption(book ? book->Name() : "", text)));
}

}  // namespace gradesheet
