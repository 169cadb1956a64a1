#include "paint_turns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace tomrel32 {
namespace {

// What the user asks of the program, as opposed to what keeps it drawn.
bool is_user_request(const QEvent& event)
{
    if (event.isInputEvent()) // mouse, keys, wheel, touch, hover, context menu
        return true;
    switch (event.type()) {
    case QEvent::Close:
    case QEvent::Quit:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::ToolTip:
    case QEvent::WhatsThis: return true;
    default: return false;
    }
}

// Swallows user requests for as long as it lives. ExcludeUserInputEvents
// already keeps the window system's input and close requests queued; this
// catches the ones that reach the event loop another way (posted events, and
// drag-and-drop, which the window system does not count as input).
class UserRequestBlocker : public QObject {
public:
    UserRequestBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~UserRequestBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }
    UserRequestBlocker(const UserRequestBlocker&) = delete;
    UserRequestBlocker& operator=(const UserRequestBlocker&) = delete;

    bool eventFilter(QObject*, QEvent* event) override { return is_user_request(*event); }
};

} // namespace

void handle_paint_requests()
{
    const UserRequestBlocker blocker;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PaintTurns::take_turn_if_due()
{
    if (since_last_turn_.isValid() && since_last_turn_.elapsed() < interval_ms)
        return;
    take_turn_now();
}

void PaintTurns::take_turn_now()
{
    handle_paint_requests();
    since_last_turn_.start();
}

} // namespace tomrel32
