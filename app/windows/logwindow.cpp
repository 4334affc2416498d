/*
 * Shows the lines a WindowLogWriter keeps in a read-only, unwrapped, fixed-font view in a window
 * of its own. The constructor first copies the lines already kept, then sets a listener that
 * queues each new line onto the window's thread. The destructor clears that listener again.
 */
#include "app/windows/logwindow.h"

#include <QFontDatabase>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <string>

#include "app/core/logsetup.h"
#include "gradesheet/base/initform.h"

namespace app {

LogWindow::LogWindow(WindowLogWriter& writer, QWidget* parent)
    : QWidget(parent, Qt::Window), writer_(writer) {
    setObjectName("LogWindow");
    setWindowTitle("Logboek");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view drops its oldest blocks past the writer's own limit, so it never holds more lines
    // than the writer keeps.
    text_->setMaximumBlockCount(static_cast<int>(WindowLogWriter::kMaxLines));
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(text_);
    resize(720, 360);
    gradesheet::InitForm(*this);
    for (const std::string& line : writer_.Lines()) Append(QString::fromStdString(line));
    // Lines come from whichever thread logs; they are shown on this one.
    QPointer<LogWindow> self(this);
    writer_.SetListener([self](const std::string& line) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, text = QString::fromStdString(line)] {
                // The window may be gone before the queued call runs; the QPointer then reads null
                // and the line is dropped.
                if (self) self->Append(text);
            },
            Qt::QueuedConnection);
    });
}

LogWindow::~LogWindow() { writer_.SetListener(nullptr); }

int LogWindow::LineCount() const {
    const QString all = text_->toPlainText();
    // An empty QTextDocument still has one block, so without the empty-text check an empty view
    // would report 1.
    return all.isEmpty() ? 0 : text_->document()->blockCount();
}

void LogWindow::Append(const QString& line) { text_->appendPlainText(line); }

}  // namespace app

#include "moc_logwindow.cpp"
