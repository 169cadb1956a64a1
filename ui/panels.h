#pragma once
// Framed containers drawn the way the program's windows were designed: a
// panel with bevels, and a toolbar strip with an etched line along its top.

#include <QWidget>

#include <initializer_list>
#include <vector>

namespace tomrel32 {

enum class Bevel {
    raised,      // one pixel: light at top and left, shadow at bottom and right
    lowered,     // one pixel: shadow at top and left, light at bottom and right
    sunken_edge, // two pixels: the sunken three-dimensional edge of a control
};

// A panel whose frame is a sequence of bevels, drawn from the outside in.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    BevelPanel(std::initializer_list<Bevel> bevels, QWidget* parent);
    // Width of the whole frame on each side.
    int frame_width() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Bevel> bevels_;
};

// A toolbar strip: silver, with an etched line (shadow over light) along its top edge.
class EtchedToolBar : public QWidget {
    Q_OBJECT
public:
    explicit EtchedToolBar(QWidget* parent);
    // Height of the etched line; buttons stand right below it.
    static constexpr int edge_height = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tomrel32
