#pragma once

// The general mediator views: one per kind of control, for any property
// whose value the control can hold.

#include <QComboBox>
#include <QMetaObject>
#include <QStringList>
#include <string>

#include "gradesheet/views/mediatorview.h"

namespace opf {
class ObjectList;
}

namespace gradesheet {

/// A text field (QLineEdit) for a text or a number; shows errors.
/// Enumerations show their value name.
class TMediatorEditView : public TMediatorView {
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

/// A label (QLabel) showing the property as text; never writes.
class TMediatorStaticTextView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;

protected:
    void DoObjectToGui() override;
    void DoGuiToObject() override {}
};

/// A check box (QCheckBox) for a Boolean; every click writes.
class TMediatorCheckBoxView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
    bool ChangeIsCommit() const override { return true; }
};

/// A drop-down list (QComboBox) of an enumeration's values, item i for
/// ordinal i. The items are the value names unless SetItemTexts gives texts.
class TMediatorComboBoxView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;
    void SetItemTexts(QStringList texts) { texts_ = std::move(texts); }

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
    bool ChangeIsCommit() const override { return true; }
    QComboBox* Combo() const;

private:
    QStringList texts_;
};

/// A drop-down list (QComboBox) of the objects of a list for an object
/// reference; the items show each object's display property.
class TMediatorDynamicComboBoxView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;
    /// The objects offered (not owned) and the property shown for each.
    void SetListObject(opf::ObjectList* list, std::string displayProperty = "Omschrijving");

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
    bool ChangeIsCommit() const override { return true; }

private:
    opf::ObjectList* list_ = nullptr;
    std::string displayProperty_;
};

/// A whole-number spin box (QSpinBox).
class TMediatorSpinBoxView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
};

/// A decimal spin box (QDoubleSpinBox) for a floating-point or fixed-point
/// property; its value starts at 0.
class TMediatorFloatSpinEditView : public TMediatorView {
    Q_OBJECT
public:
    using TMediatorView::TMediatorView;
    const QMetaObject& ControlClass() const override;

protected:
    void SetupGui() override;
    void DoObjectToGui() override;
    void DoGuiToObject() override;
};

}  // namespace gradesheet
