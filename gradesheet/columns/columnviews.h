#pragma once

// Views of the column dialog that the general ones do not cover: the
// competences memo and the maximum that stays readable while it is locked.

#include "gradesheet/views/mediatorview.h"
#include "gradesheet/views/ownviews.h"

namespace gradesheet {

/// A multi-line text field (QPlainTextEdit) for a text property. Writes at
/// every change; shows errors.
class TMediatorMemoView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
    void ShowError(const QString& error) override { PaintError(error); }
};

/// The maximum of an entered column, locked as TMaxPuntSpinEditView locks
/// it, but always showing the column's maximum, so a locked field never
/// reads 0 while the column has another maximum.
class TMaximumSpinEditView : public TMaxPuntSpinEditView {
    Q_OBJECT
public:
    using TMaxPuntSpinEditView::TMaxPuntSpinEditView;

protected:
    void DoObjectToGui() override;
};

}  // namespace gradesheet
