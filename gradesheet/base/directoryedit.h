#pragma once

// A folder field: a text field with a button that opens the folder chooser.

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace gradesheet {

class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);

    QString Directory() const;
    /// Shows a folder; emits no signal.
    void SetDirectory(const QString& directory);

    QLineEdit* LineEdit() const { return edit_; }
    QToolButton* Button() const { return button_; }

signals:
    /// The user typed in the field or chose a folder.
    void DirectoryChanged();

private:
    void Browse();

    QLineEdit* edit_;
    QToolButton* button_;
};

}  // namespace gradesheet
