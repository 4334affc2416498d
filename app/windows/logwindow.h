#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace app {

class WindowLogWriter;

/// The log window ("Logboek"): the log lines as they come, the last
/// WindowLogWriter::kMaxLines of them. A plain window of its own that the
/// main window opens with LogToGUI; it does not count among the open windows
/// when the main window is asked to close.
class LogWindow : public QWidget {
    Q_OBJECT
public:
    /// Shows the lines `writer` (not owned) kept and every later one; the
    /// writer must outlive the window.
    explicit LogWindow(WindowLogWriter& writer, QWidget* parent = nullptr);
    ~LogWindow() override;

    QPlainTextEdit* Text() const { return text_; }
    /// How many lines it shows.
    int LineCount() const;

private:
    void Append(const QString& line);

    WindowLogWriter& writer_;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace app
