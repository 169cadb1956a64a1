// Whether the window program finds a display to open on, from the variables
// Qt reads; a missing one is told before Qt would abort.

#include "display_check.h"

#include <QTest>

#include <optional>
#include <string>

namespace {

// Runs tables of display, wayland and platform values through has_display and opens_through_x11,
// then asks display_answers about a display nobody serves. Each slot ending in _data fills the
// table that Qt Test feeds, row by row, to the slot of the same name without the ending. A row
// travels as QStrings, and value() turns them into the optional strings the checked functions
// take. This marker stands for an absent variable.
const QString unset = QStringLiteral("<unset>");

// Keeps an absent variable apart from an empty one: "<unset>" becomes nullopt, while "" becomes an
// optional that holds an empty string.
std::optional<std::string> value(const QString& text)
{
    return text == unset ? std::nullopt : std::optional<std::string>(text.toStdString());
}

} // namespace

class TestDisplayCheck : public QObject {
    Q_OBJECT

private slots:
    void has_display_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("expected");
        QTest::newRow("nothing set") << unset << unset << unset << false;
        QTest::newRow("X11") << QStringLiteral(":0") << unset << unset << true;
        QTest::newRow("Wayland") << unset << QStringLiteral("wayland-0") << unset << true;
        QTest::newRow("offscreen without a server") << unset << unset << QStringLiteral("offscreen") << true;
        // The platform is told by the part before the colon, so options after it do not change the
        // answer.
        QTest::newRow("offscreen with options")
            << unset << unset << QStringLiteral("offscreen:fontengine=freetype") << true;
        // A named platform decides alone: a Wayland server is given, but xcb needs DISPLAY, so the
        // answer is false.
        QTest::newRow("xcb without DISPLAY") << unset << QStringLiteral("wayland-0") << QStringLiteral("xcb") << false;
        QTest::newRow("xcb with DISPLAY") << QStringLiteral(":1") << unset << QStringLiteral("xcb") << true;
        QTest::newRow("wayland-egl without WAYLAND_DISPLAY")
            << QStringLiteral(":0") << unset << QStringLiteral("wayland-egl") << false;
        // One usable entry is enough: wayland fails without its variable, xcb succeeds with ":0".
        QTest::newRow("list: the second can open")
            << QStringLiteral(":0") << unset << QStringLiteral("wayland;xcb") << true;
        QTest::newRow("list: none can open") << unset << unset << QStringLiteral("wayland;xcb") << false;
        QTest::newRow("empty platform list") << unset << unset << QStringLiteral("") << false;
    }
    void has_display()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, platform);
        QFETCH(bool, expected);
        // The three values go in by position and share one type, so swapping two would still
        // compile.
        QCOMPARE(tomrel32::has_display({value(display), value(wayland), value(platform)}), expected);
    }
    void opens_through_x11_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("expected");
        QTest::newRow("X11 alone") << QStringLiteral(":0") << unset << unset << true;
        // With no platform named and both servers given, Wayland goes first.
        QTest::newRow("Wayland beside it") << QStringLiteral(":0") << QStringLiteral("wayland-0") << unset << false;
        QTest::newRow("xcb named") << QStringLiteral(":0") << QStringLiteral("wayland-0") << QStringLiteral("xcb")
                                   << true;
        QTest::newRow("first that can open is wayland")
            << QStringLiteral(":0") << QStringLiteral("wayland-0") << QStringLiteral("wayland;xcb") << false;
        // The list is walked in order: wayland is passed over for want of its variable, then xcb
        // is taken despite its option.
        QTest::newRow("first that can open is xcb")
            << QStringLiteral(":0") << unset << QStringLiteral("wayland;xcb:option") << true;
        QTest::newRow("offscreen") << QStringLiteral(":0") << unset << QStringLiteral("offscreen") << false;
        QTest::newRow("nothing set") << unset << unset << unset << false;
    }
    void opens_through_x11()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, platform);
        QFETCH(bool, expected);
        QCOMPARE(tomrel32::opens_through_x11({value(display), value(wayland), value(platform)}), expected);
    }
    // A display no server stands behind fails at once; one Qt would not
    // open through X11 is not tried.
    void display_answers()
    {
        QVERIFY(!tomrel32::display_answers({std::string(":4711"), std::nullopt, std::nullopt}));
        QVERIFY(tomrel32::display_answers({std::string(":4711"), std::nullopt, std::string("offscreen")}));
    }
};

// Creates no application object, so the tests themselves need no display to start.
QTEST_APPLESS_MAIN(TestDisplayCheck)
#include "test_display_check.moc"
