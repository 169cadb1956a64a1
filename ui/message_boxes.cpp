#include "message_boxes.h"

#include "file_error.h"

#include <QCoreApplication>

#include <utility>

namespace tomrel32 {
namespace {

QMessageBox::StandardButton run_modally(QMessageBox& box)
{
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

BoxRunner& box_runner()
{
    static BoxRunner runner = run_modally;
    return runner;
}

// Qt's labels take LF for a line break; the program's texts use CR LF.
QString with_qt_line_breaks(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                     const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, with_qt_line_breaks(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    return box_runner()(box);
}

} // namespace

void set_box_runner(BoxRunner runner)
{
    box_runner() = runner ? std::move(runner) : BoxRunner(run_modally);
}

bool confirmation_box(QWidget* parent, const QString& text)
{
    const auto answer = show_box(parent, QMessageBox::NoIcon, QStringLiteral("確認メッセージ"), text,
                                 QMessageBox::Ok | QMessageBox::Cancel);
    return answer == QMessageBox::Ok;
}

void information_box(const QString& text)
{
    // Without a parent, the box belongs to no window and is placed on the screen.
    show_box(nullptr, QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
}

void error_box(QWidget* parent, const QString& message)
{
    const QString text = QString::fromStdString(error_box_text(message.toStdString()));
    show_box(parent, QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok);
}

} // namespace tomrel32
