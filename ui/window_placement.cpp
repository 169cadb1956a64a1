/*
 * Works out a window's position from its outer frame and its screen's available area.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace tomrel32 {

void centre_on_screen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // For a top-level window move() positions the frame's corner.
    window.move(frame.topLeft());
}

} // namespace tomrel32
