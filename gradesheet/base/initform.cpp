#include "gradesheet/base/initform.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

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

ScopedFrameMargins::Source& FrameMarginsSource() {
    static ScopedFrameMargins::Source source;
    return source;
}

/// The frame last seen around a window, the guess for a window not framed yet.
QMargins& LastFrameMargins() {
    static QMargins margins;
    return margins;
}

/// The window manager draws a frame around it (title bar and borders).
bool HasFrame(const QWidget& window) {
    if (!window.isWindow() || (window.windowFlags() & Qt::FramelessWindowHint)) return false;
    switch (window.windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop: return false;
        default: return true;
    }
}

/// The frame as the platform tells it; empty while the window is not framed.
std::optional<QMargins> PlatformFrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->handle() || handle->frameMargins().isNull()) return std::nullopt;
    return handle->frameMargins();
}

/// A maximised, full-screen or minimised window is placed by the desktop.
bool PlacedByDesktop(const QWidget& window) {
    return !window.isWindow() ||
           (window.windowState() &
            (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

/// Puts window's client area, now at client, where its frame of margins lies
/// inside the available area of its screen; answers where it went, nothing
/// when it could stay.
std::optional<QRect> FitWindow(QWidget& window, const QRect& client, const QMargins& margins) {
    const QRect area = ScreenAreaFor(client.marginsAdded(margins), AvailableScreenAreas());
    const QSize minimum = IsSizeable(window) ? window.minimumSize() : client.size();
    const QRect fitted = FitClientIntoArea(client, margins, area, minimum);
    if (fitted == client) return std::nullopt;
    // The client area's own rectangle: unlike move(), whose point means the
    // frame's edge or the client area's depending on what Qt knows of the frame.
    window.setGeometry(fitted);
    return fitted;
}

/// Where a window was put when shown before its frame was known.
struct ShownPlacement {
    QRect client;          ///< the client area asked for
    bool byFrame = false;  ///< client's top-left edge is where the frame's was asked for
};

/// PlaceOnScreen; answers what to go by once the frame is known, nothing
/// when it is known already or the window was placed by Qt or the desktop.
std::optional<ShownPlacement> Place(QWidget& window) {
    if (PlacedByDesktop(window)) return std::nullopt;
    const QMargins margins = FrameMarginsFor(window);
    // pos() is the frame's top-left edge (the place asked for while the
    // frame is not there yet).
    const QRect client(window.pos() + QPoint(margins.left(), margins.top()), window.size());
    const std::optional<QRect> moved = FitWindow(window, client, margins);
    if (!HasFrame(window) || KnownFrameMargins(window)) return std::nullopt;
    if (moved) return ShownPlacement{*moved, false};
    // A stored placement: Qt asks for the frame's edge there.
    if (window.testAttribute(Qt::WA_Moved))
        return ShownPlacement{QRect(window.pos(), window.size()), true};
    return std::nullopt;
}

/// The look again once the window's frame of margins is known. It goes by
/// the placement asked for, not by pos(): while the window manager frames a
/// window it may stand elsewhere for a moment.
void PlaceAgain(QWidget& window, const ShownPlacement& shown, const QMargins& margins) {
    if (PlacedByDesktop(window)) return;
    QRect client = shown.client;
    if (shown.byFrame) client.translate(margins.left(), margins.top());
    FitWindow(window, client, margins);
}

/// The frame's top-left edge, as InitForm restores it. The platform's word
/// first: QWidget learns the frame only from a later move. A window placed
/// by its client area and never told its frame has the frame guessed.
QPoint FrameEdge(const QWidget& window, bool placedByClient) {
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->handle()) return window.pos();
    QPoint edge = handle->framePosition();
    if (placedByClient && HasFrame(window) && !PlatformFrameMargins(window)) {
        const QMargins margins = FrameMarginsFor(window);
        edge -= QPoint(margins.left(), margins.top());
    }
    return edge;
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
        if (watched != &window_) return false;
        switch (event->type()) {
            case QEvent::Show:
                // Sent before the window appears, after Qt has sized it and
                // placed (for a dialog: centred) it. Until the window manager
                // has framed it its frame is a guess: look again once known.
                shownAt_ = Place(window_);
                shown_ = true;
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
            case QEvent::Paint:
                if (shownAt_ && window_.isVisible()) {
                    if (const std::optional<QMargins> margins = KnownFrameMargins(window_)) {
                        const ShownPlacement shown = *shownAt_;
                        shownAt_.reset();
                        // After this event (never inside a paint).
                        QTimer::singleShot(0, this, [this, shown, frame = *margins] {
                            if (window_.isVisible()) PlaceAgain(window_, shown, frame);
                        });
                    }
                }
                break;
            case QEvent::Hide:
            case QEvent::Close:
                if (shown_) {
                    Store();
                    shown_ = false;
                }
                shownAt_.reset();
                break;
            default: break;
        }
        return false;
    }

private:
    void Store() const {
        if (!model::GetEnvironment()) return;
        const QPoint edge = FrameEdge(window_, shownAt_ && !shownAt_->byFrame);
        TFormPlacement p;
        p.left = edge.x();
        p.top = edge.y();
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
    std::optional<ShownPlacement> shownAt_;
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

QRect FitClientIntoArea(const QRect& client, const QMargins& margins, const QRect& area,
                        const QSize& minimum) {
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    return FitIntoArea(client.marginsAdded(margins), area,
                       minimum.isValid() ? minimum + frame : QSize())
        .marginsRemoved(margins);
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

std::optional<QMargins> KnownFrameMargins(const QWidget& window) {
    if (!HasFrame(window)) return std::nullopt;
    std::optional<QMargins> known =
        FrameMarginsSource() ? FrameMarginsSource()(window) : PlatformFrameMargins(window);
    if (!known || known->isNull()) return std::nullopt;
    LastFrameMargins() = *known;
    return known;
}

QMargins FrameMarginsFor(const QWidget& window) {
    if (!HasFrame(window)) return {};
    if (const std::optional<QMargins> known = KnownFrameMargins(window)) return *known;
    // The window manager frames the program's windows alike.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible())
            if (const std::optional<QMargins> known = KnownFrameMargins(*other)) return *known;
    return LastFrameMargins();
}

void PlaceOnScreen(QWidget& window) { Place(window); }

ScopedFrameMargins::ScopedFrameMargins(Source source) : previous_(FrameMarginsSource()) {
    FrameMarginsSource() = std::move(source);
    LastFrameMargins() = {};
}

ScopedFrameMargins::ScopedFrameMargins(const QMargins& margins)
    : ScopedFrameMargins([margins](const QWidget&) { return std::optional<QMargins>(margins); }) {}

ScopedFrameMargins::~ScopedFrameMargins() {
    FrameMarginsSource() = std::move(previous_);
    LastFrameMargins() = {};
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
