#pragma once

// The preview window of a prepared report: a top panel with the zoom,
// print, search (hidden) and close buttons, the zoom menu, and the pages.

#include <QDialog>
#include <memory>

#include "gradesheet/report/previewzoom.h"
#include "gradesheet/report/report.h"

class QAction;
class QActionGroup;
class QMenu;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace gradesheet {

class Prompts;
class QtPrompts;
class ReportPageView;

class TAfdrukForm : public QDialog {
    Q_OBJECT
public:
    /// Shows `report`, which must outlive the window.
    explicit TAfdrukForm(const PreparedReport& report, QWidget* parent = nullptr);
    ~TAfdrukForm() override;

    QPushButton* ZoomBtn;
    QPushButton* PrintBtn;
    QPushButton* FindBtn;
    QPushButton* ExitBtn;
    QMenu* ProcMenu;

    /// Zooms through the menu item with this tag (it becomes checked).
    void DoZoom(int tag);
    const PreviewZoom& Zoom() const { return zoom_; }
    /// The menu item that is checked.
    QAction* CheckedItem() const;
    /// Room for a portrait page at 100%.
    QSize sizeHint() const override;

    /// Where failures are told (not owned); by default message boxes over
    /// this window.
    void SetPrompts(Prompts* prompts);
    /// Prints the report on the printer. A failure is told through the
    /// prompts as Guard tells it: "Het rapport werd niet afgedrukt." with
    /// the report engine's own text.
    void PrintOn(QPrinter& printer);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ZoomBtnClick();
    void PrintBtnClick();

    const PreparedReport& report_;
    std::unique_ptr<QtPrompts> ownPrompts_;
    Prompts* prompts_;
    PreviewZoom zoom_;
    QActionGroup* zoomGroup_;
    QScrollArea* scroll_;
    ReportPageView* view_;
};

/// Shows the prepared report in the preview window, modally; failures are
/// told through `prompts` when given.
void ShowReportPreview(const PreparedReport& report, QWidget* parent, Prompts* prompts = nullptr);

}  // namespace gradesheet
