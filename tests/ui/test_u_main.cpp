// The main window: its controls, menu, toolbar, drawn title, status display,
// and that every command runs its handler.

#include "ui_test_support.h"

#include "help_window.h"
#include "u_about.h"
#include "u_main.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using tomrel32::Tf_main;

namespace {

// Checks Tf_main's looks, commands and status display on a window that init() builds for each test
// and data row, together with an f_About box parented to it. Tests of static properties mostly
// read the window unshown; those that need painting, focus or real clicks show it and wait first.
// Calls that would block on a dialog or message box are answered by a script object created before
// the call, and the About box by visit_modal(). The helpers look controls up by object name (null
// if there is none), count events, queue clicks and sort pixels by colour.
QWidget* control(QWidget& window, const QString& name)
{
    return window.findChild<QWidget*>(name);
}

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    // Counts paints unless another event type is given. It counts nothing until installed on a
    // widget with installEventFilter().
    explicit EventCounter(QEvent::Type type = QEvent::Paint) : type_(type) {}
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_)
            ++count;
        // False lets the event go on to the widget, so counting does not change how it is handled.
        return false;
    }

private:
    QEvent::Type type_;
};

// Only queues a press and a release at the widget's centre; nothing is delivered until posted
// events are processed. QTest::mouseClick() would deliver them at once, which is no use for
// testing whether a paint turn holds input back.
void post_click(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // The event queue takes ownership and deletes each event after delivery, so the events must
    // come from new and not from the stack.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(widget, new QMouseEvent(type, centre, widget->mapToGlobal(centre),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

// Pixel counts by colour, with the smallest rectangle around the yellow and around the black ones.
// The four counts add up to width times height, and a box stays null while its colour has not been
// met.
struct PixelKinds {
    int yellow = 0, black = 0, transparent = 0, other = 0;
    QRect yellow_box, black_box;
};

// Puts each pixel into exactly one kind. Comparing QColor includes the alpha, so a
// half-transparent yellow counts as other, as does a blended edge pixel.
PixelKinds classify(const QImage& image)
{
    PixelKinds kinds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Tested first, because a fully transparent pixel may still carry some colour value
            // that means nothing.
            if (colour.alpha() == 0) {
                ++kinds.transparent;
            } else if (colour == QColor(255, 255, 0)) {
                ++kinds.yellow;
                // Uniting with a null rectangle gives the other one, so the first pixel needs no
                // special case. Pixels (5, 2) and (9, 4) give a box 5 wide and 3 high.
                kinds.yellow_box |= QRect(x, y, 1, 1);
            } else if (colour == QColor(0, 0, 0)) {
                ++kinds.black;
                kinds.black_box |= QRect(x, y, 1, 1);
            } else {
                ++kinds.other;
            }
        }
    return kinds;
}

} // namespace

// Qt Test calls the private slots in turn. A slot ending in _data fills the rows for the slot of
// the same name without it, and init() and cleanup() run around each row.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<Tf_main> window;

private slots:
    void init()
    {
        window = std::make_unique<Tf_main>();
        // The window is the parent and deletes the box with itself, so no smart pointer holds it
        // here. The About command is expected to show this very object.
        tomrel32::f_About = new tomrel32::Tf_About(window.get());
    }
    void cleanup()
    {
        // The window goes first and takes the About box with it; the global is then cleared so
        // that it does not point at a deleted box until the next init().
        window.reset();
        tomrel32::f_About = nullptr;
    }

    void window_frame()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("ＴｏｍＲｅｌ３２　Ｖｅｒ１．０"));
        QWidget* client = window->centralWidget();
        QCOMPARE(client->size(), QSize(360, 157));
        QCOMPARE(client->palette().color(QPalette::Window), QColor(128, 0, 128));
        window->show();
        // The menu bar gets its final height only when the window is laid out, so the total size
        // is checked after the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The client area stays 157 high and the menu bar is added on top: a bar of 22 would make
        // the window 360 x 179.
        QCOMPARE(window->size(), QSize(360, 157 + window->menuBar()->height()));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!window->windowIcon().isNull());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown_at_start");
        QTest::newRow("ToolBar1") << "ToolBar1" << QRect(0, 0, 360, 29) << "" << true;
        QTest::newRow("ToolButton1 gap") << "ToolButton1" << QRect(0, 2, 9, 22) << "" << true;
        // The toolbar pieces stand end to end, each starting where the one before stops: 0 + 9 =
        // 9, 9 + 23 = 32, 32 + 23 = 55, 55 + 8 = 63. Changing one width moves all those after it.
        QTest::newRow("tb_exit") << "tb_exit" << QRect(9, 2, 23, 22) << "終了" << true;
        QTest::newRow("tb_open") << "tb_open" << QRect(32, 2, 23, 22) << "ファイルを開く" << true;
        QTest::newRow("ToolButton3 gap") << "ToolButton3" << QRect(55, 2, 8, 22) << "" << true;
        QTest::newRow("tb_help") << "tb_help" << QRect(63, 2, 23, 22) << "ヘルプ" << true;
        QTest::newRow("fl_title") << "fl_title" << QRect(16, 40, 329, 33) << "" << true;
        QTest::newRow("fl_kensu") << "fl_kensu" << QRect(16, 88, 121, 25) << "処理済件数：" << false;
        QTest::newRow("Panel1") << "Panel1" << QRect(136, 88, 209, 25) << "" << false;
        // Geometry is relative to the parent, here Panel1: three pixels off on each side leave 209
        // - 6 = 203 by 25 - 6 = 19. It is not visible at the start because the panel around it is
        // hidden.
        QTest::newRow("fl_kensu2 inside the frame") << "fl_kensu2" << QRect(3, 3, 203, 19) << "" << false;
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, shown_at_start);
        QWidget* widget = control(*window, name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->geometry(), geometry);
        // isVisible() would be false for everything, as the window is never shown here.
        // isVisibleTo() asks whether the widget would appear if the window did, hidden parents in
        // between included.
        QCOMPARE(widget->isVisibleTo(window.get()), shown_at_start);
        // The text column is compared with a tool button's tip or a label's text; for a widget of
        // another class it is not used.
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            QCOMPARE(button->toolTip(), text);
            QVERIFY(!button->autoRaise());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY(!button->icon().isNull());
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), text);
        }
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixel_size");
        QTest::addColumn<bool>("bold");
        QTest::newRow("caption") << "fl_kensu" << 19 << false;
        QTest::newRow("count, bold") << "fl_kensu2" << 19 << true;
    }
    void fonts()
    {
        QFETCH(QString, name);
        QFETCH(int, pixel_size);
        QFETCH(bool, bold);
        const QFont font = control(*window, name)->font();
        QCOMPARE(font.family(), QStringLiteral("ＭＳ ゴシック"));
        QCOMPARE(font.pixelSize(), pixel_size);
        QCOMPARE(font.bold(), bold);
        // The family checked above is the requested name. This is the face found for it on the
        // machine, and either of two is accepted.
        const QString face = QFontInfo(font).family();
        QVERIFY2(face == "IPAGothic" || face == "Noto Sans CJK JP", qPrintable(face));
    }

    // The caption's strokes stand at the top of its box, clear of the bottom
    // border, as the text of a Windows static control does.
    void caption_drawn_at_the_top_of_its_box()
    {
        auto* caption = qobject_cast<QLabel*>(control(*window, "fl_kensu"));
        // grab() renders the label even though it and the window are hidden.
        const QImage image = caption->grab().toImage();
        // Leaves out the frame, whose dark border pixels would otherwise count as ink.
        const QRect inside = caption->contentsRect();
        int first_ink = -1, last_ink = -1;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    // The first inked row is set once, while the last one is overwritten by each
                    // later row that has ink.
                    if (first_ink < 0)
                        first_ink = y;
                    last_ink = y;
                    // One dark pixel settles the row; this leaves only the inner loop.
                    break;
                }
            }
        }
        // Needed before the two limits: with no ink at all both values stay -1 and would pass
        // them.
        QVERIFY(first_ink >= 0);
        QVERIFY2(first_ink <= inside.top() + 3, qPrintable(QString::number(first_ink)));
        // Keeps at least two blank rows at the bottom: if the inside ends at row 23, the last ink
        // may be in row 21.
        QVERIFY2(last_ink <= inside.bottom() - 2, qPrintable(QString::number(last_ink)));
    }

    void menu_tree()
    {
        auto* bar = window->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
        QVERIFY(bar);
        QCOMPARE(window->menuBar(), bar);
        auto* file = window->findChild<QMenu*>(QStringLiteral("File1"));
        auto* help = window->findChild<QMenu*>(QStringLiteral("Help1"));
        // Comparing the whole list fixes the order too, and fails on any additional top-level
        // menu.
        QCOMPARE(bar->actions(), (QList<QAction*>{file->menuAction(), help->menuAction()}));
        QCOMPARE(file->title(), QStringLiteral("ﾌｧｲﾙ"));
        QCOMPARE(help->title(), QStringLiteral("ﾍﾙﾌﾟ"));
        QStringList file_items, help_items;
        // Flattens each item to name=text, with a dash for a separator, so one list comparison
        // covers names, texts and order, and a failure shows the strings.
        for (QAction* item : file->actions())
            file_items << item->objectName() + '=' + (item->isSeparator() ? "-" : item->text());
        for (QAction* item : help->actions())
            help_items << item->objectName() + '=' + item->text();
        QCOMPARE(file_items, (QStringList{"O1=ファイルを開く(&O)", "N1=-", "Exit1=終了(&X)"}));
        QCOMPARE(help_items, (QStringList{"Contents1=目次", "About1=バージョン情報"}));
    }

    void toolbar_shares_the_menu_commands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::newRow("exit") << "tb_exit" << "Exit1";
        QTest::newRow("open") << "tb_open" << "O1";
        QTest::newRow("help") << "tb_help" << "Contents1";
    }
    void toolbar_shares_the_menu_commands()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        auto* tool_button = window->findChild<QToolButton*>(button);
        // Compares pointers: button and menu item must be one and the same QAction, so that both
        // run the same handler.
        QCOMPARE(tool_button->defaultAction(), window->findChild<QAction*>(command));
        QVERIFY(!tool_button->defaultAction()->isIconVisibleInMenu());
    }

    // No toolbar button takes the keyboard, at start or by Tab: a key pressed
    // in the window never ends the program through the Exit button.
    void keys_reach_no_toolbar_button_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("Space at start") << QList<int>{Qt::Key_Space};
        QTest::newRow("Return at start") << QList<int>{Qt::Key_Return};
        QTest::newRow("Tab, then Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space};
    }
    void keys_reach_no_toolbar_button()
    {
        QFETCH(QList<int>, keys);
        window->show();
        // Waits for activation, not mere exposure: an application without an active window has no
        // focus widget, and the test would then look at nothing.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QString focused_buttons;
        for (const int key : keys) {
            // Asked anew before each key, since the Tab before may have moved the focus. The focus
            // left by the last key is not looked at, which is why the Tab row ends with a Space.
            QWidget* focus = QApplication::focusWidget();
            // The cast of a null focus gives null, so having no focus at all is accepted; the key
            // then goes to the window itself.
            if (qobject_cast<QToolButton*>(focus))
                focused_buttons += focus->objectName() + ' ';
            QTest::keyClick(focus ? focus : window.get(), Qt::Key(key));
        }
        QVERIFY(window->isVisible());
        QVERIFY2(focused_buttons.isEmpty(), qPrintable(focused_buttons));
    }

    void open_hides_the_status_and_runs_the_dialog_data()
    {
        QTest::addColumn<bool>("from_toolbar");
        QTest::newRow("menu O1") << false;
        QTest::newRow("toolbar tb_open") << true;
    }
    void open_hides_the_status_and_runs_the_dialog()
    {
        QFETCH(bool, from_toolbar);
        // Has to exist before the command runs, or a real dialog would wait for the user. With no
        // choice queued the dialog counts as cancelled, so the status must be hidden even when no
        // file is picked.
        FileDialogScript dialogs;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Puts the status on display first, as it is hidden at the start and its hiding could not
        // be seen otherwise.
        window->set_status_count(3);
        if (from_toolbar)
            QTest::mouseClick(control(*window, "tb_open"), Qt::LeftButton);
        else
            window->findChild<QAction*>(QStringLiteral("O1"))->trigger();
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(!control(*window, "fl_kensu")->isVisible());
        QVERIFY(!control(*window, "Panel1")->isVisible());
    }

    void open_dialog_settings()
    {
        FileDialogScript dialogs;
        BoxScript boxes;  // the chosen file's request stops at its first box
        const QString chosen = QDir::temp().absoluteFilePath(QStringLiteral("no such view.txt"));
        dialogs.choices.enqueue(chosen);
        window->O1Click();
        // The queue held one choice, so this second dialog is cancelled. It is opened only to
        // record which folder and name it starts with.
        window->O1Click();
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[0].file_mode, QFileDialog::AnyFile);
        QCOMPARE(dialogs.shown[0].accept_mode, QFileDialog::AcceptOpen);
        QCOMPARE(dialogs.shown[0].default_suffix, QString());
        QCOMPARE(dialogs.shown[0].file_name_field, QString());
        // The second time it opens on the file chosen the first time.
        QCOMPARE(dialogs.shown[1].folder, QDir::temp().absolutePath());
        QCOMPARE(dialogs.shown[1].file_name_field, QStringLiteral("no such view.txt"));
    }

    void exit_closes_the_window_data()
    {
        QTest::addColumn<QString>("via");
        QTest::newRow("menu Exit1") << "Exit1";
        QTest::newRow("toolbar tb_exit") << "tb_exit";
    }
    void exit_closes_the_window()
    {
        QFETCH(QString, via);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The row gives just an object name. A tool button of that name is clicked; for Exit1 none
        // is found, and the menu's action is triggered instead.
        if (auto* button = window->findChild<QToolButton*>(via))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            window->findChild<QAction*>(via)->trigger();
        QVERIFY(!window->isVisible());
    }

    void help_command_shows_the_contents()
    {
        // Answers and records any message box, so a failure to open the help shows up as an entry
        // in the list and not as a box waiting for a click.
        BoxScript boxes;
        window->findChild<QAction*>(QStringLiteral("Contents1"))->trigger();
        QVERIFY(boxes.shown.isEmpty());
        auto* application = qobject_cast<tomrel32::Application*>(qApp);
        QCOMPARE(application->help_file(), QStringLiteral("TOMREL32.HLP"));
        tomrel32::HelpWindow* help = nullptr;
        // The help window is searched among all top-level windows by its class, and only a visible
        // one counts.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<tomrel32::HelpWindow*>(top); candidate && candidate->isVisible())
                help = candidate;
        QVERIFY(help);
        // Closed here so that it does not stay open during the tests that follow.
        help->close();
    }

    void about_command_shows_the_about_box_modally()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ModalVisit visit;
        // Without an OK button nothing is clicked; visit_modal() then closes the box itself and
        // sets left_open, so the test fails without hanging.
        visit_modal(visit, [](QWidget* modal) {
            if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton")))
                ok->click();
        });
        // Returns only after the box has closed, so the visitor must already be queued by now.
        window->findChild<QAction*>(QStringLiteral("About1"))->trigger();
        QCOMPARE(visit.modal, tomrel32::f_About);
        QVERIFY(!visit.left_open);
        QVERIFY(!tomrel32::f_About->isVisible());
    }

    void status_display_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("processing") << "processing" << true << "処理中";
        QTest::newRow("count 0") << "0" << true << "0件";
        QTest::newRow("count 12345, no separators") << "12345" << true << "12345件";
        // 4294967296 is 2 to the power of 32; a count cut to 32 bits anywhere on the way would
        // show 0件.
        QTest::newRow("count beyond 32 bits") << "4294967296" << true << "4294967296件";
        QTest::newRow("hidden") << "hidden" << false << "";
    }
    void status_display()
    {
        QFETCH(QString, state);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (state == "processing")
            window->set_status_processing();
        else if (state == "hidden")
            window->set_status_hidden();
        else
            window->set_status_count(state.toLongLong());
        QCOMPARE(control(*window, "fl_kensu")->isVisible(), shown);
        QCOMPARE(control(*window, "Panel1")->isVisible(), shown);
        if (shown)
            QCOMPARE(window->findChild<QLabel*>(QStringLiteral("fl_kensu2"))->text(), text);
    }

    void processing_repaints_before_returning()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(50);  // the first frame is painted, as long before any conversion
        // Installed only after the first frame, so the paints counted belong to the call under
        // test.
        EventCounter caption, count;
        control(*window, "fl_kensu")->installEventFilter(&caption);
        control(*window, "fl_kensu2")->installEventFilter(&count);
        window->set_status_processing();
        // No event loop runs between the call and this check, so a paint merely scheduled by
        // update() would not be counted: the call itself has to paint.
        QVERIFY(caption.count > 0);
        QVERIFY(count.count > 0);
    }

    // During a run the window is painted on request, but nothing the user
    // asks for is done: no close, no click, no key, no change of the status.
    void paint_turns_during_a_run_take_no_input()
    {
        tomrel32::ConvUi& ui = *window;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->set_status_processing();
        QWidget* count_label = control(*window, "fl_kensu2");
        EventCounter paints, keys(QEvent::KeyPress);
        count_label->installEventFilter(&paints);
        window->installEventFilter(&keys);
        // Setting the status takes a paint turn, so the interval must pass before keep_painted()
        // may take the next.
        QTest::qSleep(tomrel32::PaintTurns::interval_ms + 10);  // without handling events
        count_label->update();
        QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);  // as the window manager asks
        post_click(control(*window, "tb_exit"));
        QCoreApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier));
        // A repaint, a close request, a click on Exit and Alt+F4 are all pending now. This one
        // call has to carry out the repaint and none of the others.
        ui.keep_painted();
        QVERIFY(paints.count > 0);
        QCOMPARE(keys.count, 0);
        QVERIFY(window->isVisible());
        QVERIFY(count_label->isVisible());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("fl_kensu2"))->text(), QStringLiteral("処理中"));
    }

    void paint_turns_are_paced()
    {
        tomrel32::ConvUi& ui = *window;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QElapsedTimer since_turn;
        window->set_status_processing();  // takes a turn
        since_turn.start();
        EventCounter paints;
        window->centralWidget()->installEventFilter(&paints);
        // Marks the area for painting once only. The first keep_painted() comes too soon and
        // should leave the request pending; the later one, after the pause, must still find it and
        // paint.
        window->centralWidget()->update();
        ui.keep_painted();
        if (since_turn.elapsed() < tomrel32::PaintTurns::interval_ms)  // not held up by a busy machine
            QCOMPARE(paints.count, 0);
        QTest::qSleep(tomrel32::PaintTurns::interval_ms + 10);
        ui.keep_painted();
        QVERIFY(paints.count > 0);
    }

    void drawn_title()
    {
        const QPixmap pixmap = window->findChild<QLabel*>(QStringLiteral("fl_title"))->pixmap();
        QCOMPARE(pixmap.size(), QSize(329, 33));
        const PixelKinds kinds = classify(pixmap.toImage());
        QVERIFY(kinds.yellow > 200);
        QVERIFY(kinds.black > 100);
        // No pixel may be of a mixed colour or partly transparent, so the letters and their shadow
        // are drawn without smoothed edges.
        QCOMPARE(kinds.other, 0);
        QVERIFY(kinds.transparent > kinds.yellow);
        // The shadow stands three pixels right of and below the letters; both
        // run past the right edge, where the image cuts them off.
        QCOMPARE(kinds.black_box.topLeft(), kinds.yellow_box.topLeft() + QPoint(3, 3));
        // The picture is 329 wide, so its columns run from 0 to 328.
        QCOMPARE(kinds.black_box.right(), 328);
    }

    void item_limit_question_goes_to_the_confirmation_box_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("consent");
        QTest::newRow("OK") << int(QMessageBox::Ok) << true;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    }
    void item_limit_question_goes_to_the_confirmation_box()
    {
        QFETCH(int, answer);
        QFETCH(bool, consent);
        BoxScript boxes;
        // Queued before the question is asked. The button travels through the data table as an int
        // and is turned back here.
        boxes.answers.enqueue(QMessageBox::StandardButton(answer));
        tomrel32::ConvUi& ui = *window;
        QCOMPARE(ui.go_past_item_limit(), consent);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("確認メッセージ"));
        QCOMPARE(boxes.shown[0].text, QStringLiteral("項目数が最大の２５６を越えました｡\n"
                                                     "最大を超えた項目は出力しません。\n"
                                                     "このまま処理を続けますか？"));
        // The box must belong to a window, not stand alone on the desktop.
        QVERIFY(boxes.shown[0].has_parent);
    }
};

// Supplies main() for this class. The .moc included below is needed because a class with Q_OBJECT
// is defined in a .cpp file.
TOMREL32_UI_TEST_MAIN(TestMainWindow)
#include "test_u_main.moc"
