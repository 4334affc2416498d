#pragma once

// The program's own mediator views: the rules of the column dialogs and the
// controls the general views do not cover.

#include <QMetaObject>

#include "gradesheet/views/stockviews.h"

namespace gradesheet {

/// A check box for a Boolean or for a two-valued enumeration (such as the
/// gender: checked is the second value).
class TCheckBoxMediatorView : public TMediatorCheckBoxView {
    Q_OBJECT
public:
    using TMediatorCheckBoxView::TMediatorCheckBoxView;

protected:
    void DoObjectToGui() override;
    void DoGuiToObject() override;
};

/// The value type of an entered column: the drop-down list is enabled only
/// while the column has no marks in its group. Its items are "(geen)",
/// "Getal" and "Letter" for the first three value types.
class TValueTypeEditView : public TMediatorComboBoxView {
    Q_OBJECT
public:
    explicit TValueTypeEditView(QObject* parent = nullptr);

protected:
    void DoObjectToGui() override;
};

/// The desired mark of an entered column: enabled only for a numerical
/// column; when disabled it is empty and writes nothing.
class TGewenstPuntSpinEditView : public TMediatorFloatSpinEditView {
    Q_OBJECT
public:
    using TMediatorFloatSpinEditView::TMediatorFloatSpinEditView;

protected:
    void DoObjectToGui() override;
    void DoGuiToObject() override;
};

/// The maximum of an entered column: enabled only for a numerical column
/// without marks, so the maximum cannot change once marks exist; when
/// disabled it writes nothing.
class TMaxPuntSpinEditView : public TMediatorFloatSpinEditView {
    Q_OBJECT
public:
    using TMediatorFloatSpinEditView::TMediatorFloatSpinEditView;

protected:
    void DoObjectToGui() override;
    void DoGuiToObject() override;
};

/// A folder field (TDirectoryEdit) for a text; shows errors.
class TMediatorDirectoryEditView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
    void ShowError(const QString& error) override;
};

/// A date edit (TDateEdit) for a date; shows errors. The date 0 empties the
/// edit. A complete date typed or a day chosen in the calendar is written at
/// once. An emptied edit never clears the date: the object keeps it and the
/// edit shows it again when left.
class TMediatorDateEditView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
    void ShowError(const QString& error) override;
    bool ChangeIsCommit() const override { return true; }
};

/// A colour button (TColorButton) for a colour number; shows errors on the
/// button.
class TMediatorColorbuttonView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
    void ShowError(const QString& error) override;
    bool ChangeIsCommit() const override { return true; }
};

}  // namespace gradesheet
