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

}  // namespace gradesheet
