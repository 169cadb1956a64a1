#pragma once
// The program's three message boxes, with plain buttons and wide enough for
// their captions. Each is built in full and then handed to the box runner,
// which by default shows it modally; tests install a runner that reads the
// box and answers it, so no box ever waits for a person.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace tomrel32 {

// Shows a built box and returns the standard button that closed it.
using BoxRunner = std::function<QMessageBox::StandardButton(QMessageBox& box)>;

// Replaces how boxes are shown; an empty runner restores the modal default.
void set_box_runner(BoxRunner runner);

// The least width of a box, so that the window manager shows all of caption
// beside its title-bar buttons.
int minimum_box_width(const QString& caption);

// Confirmation box "確認メッセージ" with OK and Cancel and no icon; true only
// when OK was chosen. Lines of text may be separated by CR LF.
bool confirmation_box(QWidget* parent, const QString& text);

// Information box captioned with the application title, no icon, single OK,
// modal and centred on the screen; returns when it is dismissed.
void information_box(const QString& text);

// Error box captioned with the application title, error icon, single OK; the
// message gets its full stop by error_box_text().
void error_box(QWidget* parent, const QString& message);

} // namespace tomrel32
