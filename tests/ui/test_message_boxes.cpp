// The confirmation, information and error boxes, and how an error that
// escapes an event handler reaches the error box.

#include "ui_test_support.h"

#include "file_error.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

#include <new>
#include <stdexcept>

namespace {

// An object whose handling of any posted event throws what it was given.
template <typename Error>
class ThrowingObject : public QObject {
public:
    // Keeps its own copy under the exact type, so what is thrown later is a bad_alloc or an int as
    // such, not a base class.
    explicit ThrowingObject(Error error) : error_(std::move(error)) {}
    bool event(QEvent* event) override
    {
        // Only the event type the test posts throws; others take QObject's normal path.
        if (event->type() == QEvent::User)
            throw error_;
        return QObject::event(event);
    }

private:
    Error error_;
};

// A style that, like some desktops' styles, puts icons on dialog buttons.
class ButtonIconStyle : public QProxyStyle {
public:
    // Builds on Fusion so that the hints not overridden here do not vary with the desktop. The
    // proxy takes ownership of the style it is given.
    ButtonIconStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Shows the box of the given kind: "confirm", "inform" or "error".
void show_box(const QString& kind, QWidget* owner, const QString& text)
{
    // The owner is dropped for "inform", since information_box takes none. Any kind other than the
    // first two shows an error box.
    if (kind == "confirm")
        tomrel32::confirmation_box(owner, text);
    else if (kind == "inform")
        tomrel32::information_box(text);
    else
        tomrel32::error_box(owner, text);
}

} // namespace

// Looks at the boxes in two ways. Tests with a BoxScript read the recorded ShownBox entries
// afterwards. Tests with a ModalVisit register a callback first, because the box call returns only
// once the box is closed; the callback measures or closes the live dialog. The owner widget is
// shared by the tests as the parent to pass.
class TestMessageBoxes : public QObject {
    Q_OBJECT
    QWidget owner;

private slots:
    void boxes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown_text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("has_parent");
        // Icons and buttons travel as int because the columns are declared so, and the type
        // fetched must match the column's.
        const int ok_cancel = QMessageBox::Ok | QMessageBox::Cancel;
        // Each CR LF pair must arrive as a single line feed, so the blank line between the two
        // sentences stays one blank line.
        QTest::newRow("confirmation, CR LF lines") << "confirm" << "出力ファイル：a.CSV\r\n\r\n上書きしてよろしいですか？"
            << "確認メッセージ" << "出力ファイル：a.CSV\n\n上書きしてよろしいですか？" << int(QMessageBox::NoIcon) << ok_cancel << true;
        // The text must come through unchanged, with its tags neither stripped nor escaped.
        QTest::newRow("confirmation, text that looks like markup") << "confirm" << "<b>x</b>"
            << "確認メッセージ" << "<b>x</b>" << int(QMessageBox::NoIcon) << ok_cancel << true;
        QTest::newRow("information, on the screen") << "inform" << "データが１件もありません"
            << "TomRel32" << "データが１件もありません" << int(QMessageBox::NoIcon) << int(QMessageBox::Ok) << false;
        // The error box adds the full stop itself; the next row shows that it does not add a
        // second one.
        QTest::newRow("error, Japanese text gets its full stop") << "error" << "ファイルが見つかりません"
            << "TomRel32" << "ファイルが見つかりません." << int(QMessageBox::Critical) << int(QMessageBox::Ok) << true;
        QTest::newRow("error, ending in a full stop already") << "error" << "ディスクがいっぱいです."
            << "TomRel32" << "ディスクがいっぱいです." << int(QMessageBox::Critical) << int(QMessageBox::Ok) << true;
    }
    void boxes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, shown_text);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(bool, has_parent);
        BoxScript script;
        show_box(kind, &owner, text);
        QCOMPARE(script.shown.size(), 1);
        const ShownBox& box = script.shown.first();
        QCOMPARE(box.caption, caption);
        QCOMPARE(box.text, shown_text);
        QCOMPARE(int(box.icon), icon);
        QCOMPARE(int(box.buttons), buttons);
        QCOMPARE(box.has_parent, has_parent);
    }

    void buttons_speak_japanese()
    {
        BoxScript script;
        tomrel32::confirmation_box(&owner, QStringLiteral("?"));
        QCOMPARE(script.shown.first().cancel_text, QStringLiteral("キャンセル"));
    }

    void buttons_have_no_icons()
    {
        // The name is kept rather than the pointer, because setStyle deletes the application's
        // previous style.
        const QString usual_style = QApplication::style()->name();
        QApplication::setStyle(new ButtonIconStyle);
        // A control: an ordinary button box must get an icon under this style, or finding none in
        // the message boxes would prove nothing.
        QDialogButtonBox plain_buttons(QDialogButtonBox::Ok);
        const bool style_puts_icons = !plain_buttons.button(QDialogButtonBox::Ok)->icon().isNull();
        BoxScript script;
        for (const char* kind : {"confirm", "inform", "error"})
            show_box(QLatin1String(kind), &owner, QStringLiteral("?"));
        // Put back before the checks, since a failing check returns at once and would leave the
        // test style to later tests.
        QApplication::setStyle(usual_style);
        QVERIFY(style_puts_icons);
        QCOMPARE(script.shown.size(), 3);
        for (const ShownBox& box : script.shown)
            QVERIFY2(!box.button_icons, qPrintable(box.caption));
    }

    void wide_enough_for_the_caption_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("information, short text") << "inform" << "処理が終了しました" << "TomRel32";
        QTest::newRow("error, short text") << "error" << "I/O エラー (32)" << "TomRel32";
        QTest::newRow("confirmation, one character") << "confirm" << "?" << "確認メッセージ";
    }
    void wide_enough_for_the_caption()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        ModalVisit visit;
        int width = 0;
        // Registered before the box is shown. The width is read while the box is open, and then
        // its first button is clicked, whichever kind of box it is, so that show_box can return.
        visit_modal(visit, [&](QWidget* box) {
            width = box->width();
            if (auto* message_box = qobject_cast<QMessageBox*>(box))
                message_box->buttons().constFirst()->click();
        });
        show_box(kind, &owner, text);
        QVERIFY(!visit.left_open);
        QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title_font.setBold(true);
        // The caption is measured in bold title font. If it came to 80 pixels, the minimum would
        // have to be at least 180.
        const int caption_width = QFontMetrics(title_font).horizontalAdvance(caption);
        // Beside the caption, room for the title bar's buttons.
        QVERIFY(tomrel32::minimum_box_width(caption) >= caption_width + 100);
        // The minimum alone proves little; the width taken from the live box must reach it too.
        QVERIFY2(width >= tomrel32::minimum_box_width(caption), qPrintable(QString::number(width)));
    }

    void only_ok_consents_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("consent");
        QTest::newRow("OK clicked") << "ok" << true;
        QTest::newRow("Cancel clicked") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("title-bar close") << "close" << false;
    }
    void only_ok_consents()
    {
        QFETCH(QString, how);
        QFETCH(bool, consent);
        ModalVisit visit;
        visit_modal(visit, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Another kind of modal window is left alone here, and the class name check below then
            // reports it.
            if (!box)
                return;
            // Each way out closes the box, which lets confirmation_box return its answer. Escape
            // counts as the Cancel button, while the title-bar close is imitated by close().
            if (how == "ok")
                box->button(QMessageBox::Ok)->click();
            else if (how == "cancel")
                box->button(QMessageBox::Cancel)->click();
            else if (how == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        const bool answer = tomrel32::confirmation_box(&owner, QStringLiteral("よろしいですか？"));
        QCOMPARE(visit.class_name, QByteArray("QMessageBox"));
        QVERIFY(!visit.left_open);
        QCOMPARE(answer, consent);
    }

    void information_box_is_centred_on_the_screen()
    {
        ModalVisit visit;
        QPoint offset;
        visit_modal(visit, [&](QWidget* box) {
            // Taken while the box is open, with its window frame included, against the screen area
            // left free by panels and taskbars.
            offset = box->frameGeometry().center() - box->screen()->availableGeometry().center();
            if (auto* message_box = qobject_cast<QMessageBox*>(box))
                message_box->button(QMessageBox::Ok)->click();
        });
        tomrel32::information_box(QStringLiteral("処理が終了しました"));
        QCOMPARE(visit.class_name, QByteArray("QMessageBox"));
        QVERIFY(!visit.left_open);
        // Adds the horizontal and vertical distances, leaving room for rounding: an offset of (1,
        // -1) gives 2 and passes, (2, 1) gives 3 and fails.
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QString::number(offset.manhattanLength())));
    }

    void escaped_errors_reach_the_error_box_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown_text");
        QTest::newRow("file error 2") << "2" << "ファイルが見つかりません.";
        // Code 32 is shown by its number. The text ends in a parenthesis, so the full stop that
        // other messages get is left off.
        QTest::newRow("file error 32, after a parenthesis no full stop") << "32" << "I/O エラー (32)";
        QTest::newRow("out of memory") << "memory" << "メモリが足りません.";
        // The text of what() is shown, with a full stop added.
        QTest::newRow("other std::exception") << "runtime" << "想定外.";
        // An int carries no message, so a general text appears and the thrown value 7 is not
        // shown.
        QTest::newRow("not a std::exception") << "int" << "不明なエラーが発生しました.";
    }
    void escaped_errors_reach_the_error_box()
    {
        QFETCH(QString, error);
        QFETCH(QString, shown_text);
        BoxScript script;
        // A QObject pointer can hold any ThrowingObject, whatever its error type. It also keeps
        // the object alive until the posted event has been delivered.
        std::unique_ptr<QObject> thrower;
        // Named errors are picked out first; what remains is taken as a number, so "32" becomes
        // FileError(32).
        if (error == "memory")
            thrower = std::make_unique<ThrowingObject<std::bad_alloc>>(std::bad_alloc());
        else if (error == "runtime")
            thrower = std::make_unique<ThrowingObject<std::runtime_error>>(std::runtime_error("想定外"));
        else if (error == "int")
            thrower = std::make_unique<ThrowingObject<int>>(7);
        else
            thrower = std::make_unique<ThrowingObject<tomrel32::FileError>>(tomrel32::FileError(error.toInt()));
        // The queue takes ownership of the event. It is delivered inside processEvents, where
        // event() throws; the application has to catch the error there, or it would escape into
        // this test.
        QCoreApplication::postEvent(thrower.get(), new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(script.shown.first().caption, QStringLiteral("TomRel32"));
        QCOMPARE(script.shown.first().icon, QMessageBox::Critical);
        QCOMPARE(script.shown.first().text, shown_text);
    }

    void guarded_handlers_report_and_return()
    {
        BoxScript script;
        // Reaching the next line already shows that the error did not leave run_guarded; the
        // checks then show that it was reported exactly once.
        tomrel32::Application::run_guarded([] { throw tomrel32::FileError(tomrel32::access_denied); });
        QCOMPARE(script.shown.size(), 1);
        QCOMPARE(script.shown.first().text, QStringLiteral("ファイルへのアクセスが拒否されました."));
    }
};

TOMREL32_UI_TEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
