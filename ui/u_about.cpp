// The About box Tf_About: its controls, and how it is shown and closed.

#include "u_about.h"

#include "japanese_fonts.h"
#include "panels.h"
#include "window_placement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tomrel32 {

// Null until the box is created. Tf_main::About1Click() calls exec() through it without a check,
// so it must be set before that command can run.
Tf_About* f_About = nullptr;

namespace {

// The size is in pixels, not points, which keeps the text in proportion to the fixed pixel
// geometry of the controls.
QFont japanese_font(const QString& family, int pixel_height)
{
    QFont font(family);
    font.setPixelSize(pixel_height);
    return font;
}

QLabel* new_label(const char* name, const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The labels size themselves to their text: they grow, from their top-left
// corner, where the face standing in for the designed one is larger.
void grow_to_text(QLabel& label) { label.resize(label.size().expandedTo(label.sizeHint())); }

} // namespace

Tf_About::Tf_About(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_About"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(298, 205);
    setFont(japanese_font(fonts::ms_pgothic, 12));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    // The first bevel is the outermost: a lowered line around a raised one, two pixels in all.
    Panel1 = new BevelPanel({Bevel::lowered, Bevel::raised}, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 145);
    build_labels();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 164, 75, 25);
    // Enter presses this button through QDialog::keyPressEvent().
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &Tf_About::OKButtonClick);
}

// Positions are relative to Panel1, which stands at (8, 8): the icon at (16, 16) appears at (24,
// 24) in the box.
void Tf_About::build_labels()
{
    ProgramIcon = new_label("ProgramIcon", QString(), QRect(16, 16, 33, 33), Panel1);
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/images/tomrel32.xpm")));
    ProductName = new_label("ProductName", QStringLiteral("トムレル３２"), QRect(72, 16, 128, 16), Panel1);
    QFont underlined = japanese_font(fonts::ms_gothic, 16);
    underlined.setUnderline(true);
    ProductName->setFont(underlined);
    QPalette blue = ProductName->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    ProductName->setPalette(blue);
    Version = new_label("Version", QStringLiteral("Version　１．1"), QRect(96, 40, 87, 15), Panel1);
    Version->setFont(japanese_font(fonts::ms_pgothic, 15));
    Version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Copyright = new_label("Copyright", QStringLiteral("Copyright (C) TomRel32"), QRect(8, 80, 126, 12), Panel1);
    Comments = new_label("Comments", QStringLiteral("ノーツビュー ｔｏ ＣＳＶファイルコンバータ"),
                         QRect(8, 104, 249, 15), Panel1);
    Comments->setFont(japanese_font(fonts::ms_pgothic, 15));
    // This must follow the font changes, because sizeHint() depends on the font. A label never
    // shrinks below its designed size, and the icon keeps its 33 by 33 square.
    for (QLabel* label : {ProductName, Version, Copyright, Comments})
        grow_to_text(*label);
}

// done() hides the box and ends exec() but does not delete it, so the same object can be shown
// again.
void Tf_About::OKButtonClick() { done(QDialog::Accepted); }

void Tf_About::showEvent(QShowEvent* event)
{
    // A show event comes with each opening, so without the flag a box the user had moved would
    // jump back to the centre.
    if (!placed_on_screen_) {
        placed_on_screen_ = true;
        centre_on_screen(*this);
    }
    QDialog::showEvent(event);
}

void Tf_About::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on Escape, so the key is consumed here; other keys still
    // reach the base class.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tomrel32
