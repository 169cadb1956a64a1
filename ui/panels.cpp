/*
 * Paints the nested bevels of BevelPanel and the etched strip of EtchedToolBar from a few fixed
 * colours. BevelPanel keeps the bevel list given at construction; frame_width() and paintEvent()
 * both walk it, so the room callers leave for the frame and the pixels drawn rest on the same
 * thickness per bevel.
 */
#include "panels.h"

#include <QPainter>
#include <QPalette>

namespace tomrel32 {
namespace {

// The classic three-dimensional colours of Windows controls.
const QColor silver(192, 192, 192);
const QColor highlight(255, 255, 255);
const QColor shadow(128, 128, 128);
const QColor dark_shadow(0, 0, 0);

// One-pixel bevel around rect: top_left colour on the top and left lines, bottom_right on the others.
void draw_bevel(QPainter& painter, const QRect& rect, const QColor& top_left, const QColor& bottom_right)
{
    painter.setPen(top_left);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn second, so this colour takes the shared corner pixels at bottom left and top right.
    painter.setPen(bottom_right);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

BevelPanel::BevelPanel(std::initializer_list<Bevel> bevels, QWidget* parent) : QWidget(parent), bevels_(bevels) {}

int BevelPanel::frame_width() const
{
    int width = 0;
    // {sunken_edge, raised} gives 2 + 1 = 3. The widths must match how far paintEvent() shrinks
    // its rectangle for each bevel.
    for (Bevel bevel : bevels_)
        width += bevel == Bevel::sunken_edge ? 2 : 1;
    return width;
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect rect = this->rect();
    painter.fillRect(rect, palette().color(QPalette::Window));
    for (Bevel bevel : bevels_) {
        switch (bevel) {
        case Bevel::raised: draw_bevel(painter, rect, highlight, shadow); break;
        case Bevel::lowered: draw_bevel(painter, rect, shadow, highlight); break;
        case Bevel::sunken_edge:
            draw_bevel(painter, rect, shadow, highlight);
            rect.adjust(1, 1, -1, -1);
            draw_bevel(painter, rect, dark_shadow, silver);
            break;
        }
        rect.adjust(1, 1, -1, -1);
    }
}

EtchedToolBar::EtchedToolBar(QWidget* parent) : QWidget(parent)
{
    // Qt fills the strip with the Window colour before paintEvent() runs, which therefore draws
    // just the two lines.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, silver);
    colours.setColor(QPalette::Button, silver);
    setPalette(colours);
}

void EtchedToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(shadow);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(highlight);
    painter.drawLine(0, 1, width() - 1, 1);
}

} // namespace tomrel32
