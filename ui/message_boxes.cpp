#include "message_boxes.h"

#include "shared_texts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QSpacerItem>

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
QString with_qt_line_breaks(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// A message box is only as wide as its text, which for a short text leaves
// the window manager too little room for the caption beside its buttons.
void make_room_for_caption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    auto* room = new QSpacerItem(minimum_box_width(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
}

// System message boxes have plain buttons, whatever the desktop's style says.
void remove_button_icons(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
}

QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                     const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, with_qt_line_breaks(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    make_room_for_caption(box);
    remove_button_icons(box);
    return box_runner()(box);
}

} // namespace

int minimum_box_width(const QString& caption)
{
    // Title bars draw their captions in bold; the buttons and the window
    // menu take about as much again as a short caption, and more is kept
    // so that no theme has to shorten it.
    constexpr int title_bar_buttons = 5 * 24;
    constexpr int title_bar_margins = 40;
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    return QFontMetrics(title_font).horizontalAdvance(caption) + title_bar_buttons + title_bar_margins;
}

void set_box_runner(BoxRunner runner) { box_runner() = runner ? std::move(runner) : BoxRunner(run_modally); }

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
