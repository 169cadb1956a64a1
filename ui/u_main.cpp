// The main window Tf_main: its controls, its commands and the status display.

#include "u_main.h"

#include "application.h"
#include "conversion_request.h"
#include "dropped_file.h"
#include "file_name_bytes.h"
#include "file_error.h"
#include "file_layer.h"
#include "japanese_fonts.h"
#include "message_boxes.h"
#include "open_dialog.h"
#include "panels.h"
#include "request_paths.h"
#include "run_texts.h"
#include "shared_texts.h"
#include "u_about.h"
#include "u_sub1.h"
#include "window_placement.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>

#include <QToolButton>
#include <optional>

namespace tomrel32 {

namespace {

const QColor purple(128, 0, 128);
const QColor light_yellow(255, 255, 128);
const QString title_text = QStringLiteral("ノーツビューtoＣＳＶファイルコンバータ");

QString from_utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QLabel* new_label(const char* name, const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

void set_background(QWidget& widget, const QColor& colour)
{
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Window, colour);
    widget.setPalette(colours);
    widget.setAutoFillBackground(true);
}

// Draws text with its top-left corner at (x, y), as the text of a Windows canvas is placed.
void draw_text_at(QPainter& painter, int x, int y, const QColor& colour, const QString& text)
{
    painter.setPen(colour);
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// The title: yellow letters with a black shadow three pixels right and down,
// on a transparent image; what runs past the image's edges is cut off.
QImage draw_title(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QFont font(fonts::ms_gothic_halfwidth);
    font.setPixelSize(fonts::pixels_at_96_dpi(14));
    font.setBold(true);
    font.setItalic(true);
    font.setStyleStrategy(QFont::NoAntialias); // letters of pure yellow and black only
    QPainter painter(&image);
    painter.setFont(font);
    draw_text_at(painter, 3, 3, Qt::black, title_text);
    draw_text_at(painter, 0, 0, QColor(255, 255, 0), title_text);
    return image;
}

} // namespace

Tf_main::Tf_main(QWidget* parent)
    : QMainWindow(parent),
      ImageList1{QIcon(QStringLiteral(":/images/exit.xpm")), QIcon(QStringLiteral(":/images/open.xpm")),
                 QIcon(QStringLiteral(":/images/help.xpm"))},
      OpenDialog1(new OpenDialog(this))
{
    setObjectName(QStringLiteral("f_main"));
    setWindowTitle(QStringLiteral("ＴｏｍＲｅｌ３２　Ｖｅｒ１．０"));
    setWindowIcon(QIcon(QStringLiteral(":/images/tomrel32.xpm")));
    setAcceptDrops(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    build_client();
    build_menu();
    build_toolbar();
    build_status_display();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}

void Tf_main::build_client()
{
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(360, 157);
    set_background(*client_, purple);
    QFont font(fonts::ms_gothic);
    font.setPixelSize(19);
    client_->setFont(font);
    QPalette colours = client_->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    client_->setPalette(colours);
    setCentralWidget(client_);
    fl_title = new_label("fl_title", QString(), QRect(16, 40, 329, 33), client_);
}

QAction* Tf_main::new_command(const char* name, const QString& caption, void (Tf_main::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setIconVisibleInMenu(false);
    connect(action, &QAction::triggered, this,
            [this, handler] { Application::run_guarded([this, handler] { (this->*handler)(); }); });
    return action;
}

void Tf_main::build_menu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    File1 = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ"));
    File1->setObjectName(QStringLiteral("File1"));
    O1 = new_command("O1", QStringLiteral("ファイルを開く(&O)"), &Tf_main::O1Click);
    Exit1 = new_command("Exit1", QStringLiteral("終了(&X)"), &Tf_main::Exit1Click);
    File1->addAction(O1);
    N1 = File1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    File1->addAction(Exit1);
    Help1 = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Contents1 = new_command("Contents1", QStringLiteral("目次"), &Tf_main::Contents1Click);
    About1 = new_command("About1", QStringLiteral("バージョン情報"), &Tf_main::About1Click);
    Help1->addAction(Contents1);
    Help1->addAction(About1);
}

void Tf_main::build_toolbar()
{
    ToolBar1 = new EtchedToolBar(client_);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, 360, 29);
    const int top = EtchedToolBar::edge_height;
    auto add_gap = [&](const char* name, int left, int width) {
        auto* gap = new QWidget(ToolBar1);
        gap->setObjectName(QLatin1String(name));
        gap->setGeometry(left, top, width, 22);
    };
    auto add_button = [&](const char* name, int left, QAction* command, const QIcon& image, const QString& tip) {
        command->setIcon(image);
        command->setToolTip(tip);
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QLatin1String(name));
        button->setDefaultAction(command);
        button->setAutoRaise(false);
        // A key press never reaches a toolbar button: one Space on the Exit
        // button would end the program.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(16, 16));
        button->setGeometry(left, top, 23, 22);
        return button;
    };
    add_gap("ToolButton1", 0, 9);
    tb_exit = add_button("tb_exit", 9, Exit1, ImageList1[0], QStringLiteral("終了"));
    tb_open = add_button("tb_open", 32, O1, ImageList1[1], QStringLiteral("ファイルを開く"));
    add_gap("ToolButton3", 55, 8);
    tb_help = add_button("tb_help", 63, Contents1, ImageList1[2], QStringLiteral("ヘルプ"));
}

void Tf_main::build_status_display()
{
    fl_kensu = new_label("fl_kensu", QStringLiteral("処理済件数："), QRect(16, 88, 121, 25), client_);
    fl_kensu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A framed label otherwise indents its text by half an 'x' from each
    // side it is aligned to, which pushed the caption down onto the bottom
    // border; the caption starts right inside the frame.
    fl_kensu->setIndent(0);
    fl_kensu->setFrameStyle(QFrame::Box | QFrame::Plain);
    fl_kensu->setLineWidth(1);
    set_background(*fl_kensu, light_yellow);
    Panel1 = new BevelPanel({Bevel::sunken_edge, Bevel::raised}, client_);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(136, 88, 209, 25);
    const int frame = Panel1->frame_width();
    fl_kensu2 = new_label("fl_kensu2", QString(), QRect(frame, frame, 209 - 2 * frame, 25 - 2 * frame), Panel1);
    fl_kensu2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = fl_kensu2->font();
    bold.setBold(true);
    fl_kensu2->setFont(bold);
    set_background(*fl_kensu2, Qt::white);
    set_status_hidden();
}

void Tf_main::FormCreate() { fl_title->setPixmap(QPixmap::fromImage(draw_title(fl_title->size()))); }

void Tf_main::O1Click()
{
    set_status_hidden();
    if (!OpenDialog1->Execute(this))
        return;
    conv_request(file_name_bytes(OpenDialog1->FileName()));
}

void Tf_main::conv_request(const QByteArray& path)
{
    // A run is never nested in another: while it lasts (its boxes included)
    // a second request, from a queued drop say, is dropped.
    if (request_running_)
        return;
    const QScopedValueRollback running(request_running_, true);
    const PathRules rules = native_path_rules();
    const std::string input_path = path.toStdString();
    const SplitPath split = split_path(input_path, rules);
    const std::string output_name = derive_output_name(split.name, rules);
    const ConfirmationTexts texts =
        confirmation_texts(file_name_text(split.folder), file_name_text(split.name), file_name_text(output_name));
    if (!confirmation_box(this, texts.start))
        return;
    const std::string output_path = split.folder + output_name;
    if (is_existing_file(output_path) && !confirmation_box(this, texts.overwrite))
        return;
    set_status_processing();
    show_outcome(conv_csv(input_path, output_path, *this));
}

void Tf_main::show_outcome(const ConversionResult& result)
{
    switch (result.outcome) {
    case ConversionOutcome::completed:
        set_status_count(result.records);
        information_box(from_utf8(run_text::finished));
        return;
    case ConversionOutcome::no_data:
        information_box(QString::fromUtf8(japanese_text(SharedText::no_data)));
        set_status_hidden();
        return;
    case ConversionOutcome::cancelled: return; // the limit question was the last word
    case ConversionOutcome::file_error:
        // Shown by the error box, as every error that escapes a handler.
        throw FileError(result.error_number, result.error_path);
    }
}

void Tf_main::Exit1Click() { close(); }

void Tf_main::Contents1Click()
{
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    application->set_help_file(QStringLiteral("TOMREL32.HLP"));
    application->show_help_contents();
}

void Tf_main::About1Click() { f_About->exec(); }

void Tf_main::set_status_hidden()
{
    fl_kensu->hide();
    Panel1->hide();
}

void Tf_main::set_status_processing()
{
    fl_kensu2->setText(from_utf8(run_text::processing));
    fl_kensu->show();
    Panel1->show();
    paint_now();
}

void Tf_main::paint_now()
{
    // All of the window is painted before returning, since the run that
    // follows only takes paint turns. Pending paint requests go first, so the
    // area a just-closed box uncovered is painted too. The status controls
    // are repainted themselves because Qt leaves children shown within the
    // same call to its next update request.
    paint_turns_.take_turn_now();
    repaint();
    for (QWidget* control :
         {static_cast<QWidget*>(fl_kensu), static_cast<QWidget*>(Panel1), static_cast<QWidget*>(fl_kensu2)})
        control->repaint();
}

void Tf_main::keep_painted()
{
    // The window system asks again whenever a box closes or another window
    // passes over this one; the run goes on between turns.
    paint_turns_.take_turn_if_due();
}

void Tf_main::set_status_count(std::int64_t count)
{
    fl_kensu2->setText(QString::number(count) + from_utf8(run_text::count_suffix));
    fl_kensu->show();
    Panel1->show();
}

bool Tf_main::go_past_item_limit() { return confirmation_box(this, from_utf8(run_text::item_limit)); }

void Tf_main::dragEnterEvent(QDragEnterEvent* event)
{
    if (dropped_file(*event->mimeData()))
        event->acceptProposedAction();
}

void Tf_main::dropEvent(QDropEvent* event)
{
    const std::optional<QString> file = dropped_file(*event->mimeData());
    if (!file)
        return;
    event->acceptProposedAction();
    // The request runs once the drop has ended, so the program the file came
    // from is not held while the boxes wait for the user.
    request_file_later(file_name_bytes(*file));
}

void Tf_main::request_file_later(const QByteArray& path)
{
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            Application::run_guarded([&] {
                set_status_hidden();
                conv_request(path);
            });
        },
        Qt::QueuedConnection);
}

void Tf_main::showEvent(QShowEvent* event)
{
    if (!placed_on_screen_) {
        placed_on_screen_ = true;
        centre_on_screen(*this);
    }
    QMainWindow::showEvent(event);
}

} // namespace tomrel32
