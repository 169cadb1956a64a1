// Finding the help document for the help file's name, and the help command.

#include "ui_test_support.h"

#include "help_window.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Checks how a help file's name leads to an HTML document and what the help command does with it.
// The search test puts empty files into two temporary folders through touch() and compares the
// path that comes back. The command tests set the help file on the running Application, ask for
// the contents, and look for a HelpWindow or for a recorded error box. One more test loads the
// real document from help_folders() and searches its displayed text.
void touch(const QString& path)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void find_document_data()
    {
        QTest::addColumn<QStringList>("first_folder");
        QTest::addColumn<QStringList>("second_folder");
        QTest::addColumn<QString>("help_file");
        QTest::addColumn<QString>("found");  // "first/NAME", "second/NAME" or ""
        // Only the base name counts, in any case: TOMREL32 from the help file matches tomrel32,
        // and .HLP gives way to .html.
        QTest::newRow("upper-case help file, lower-case document")
            << QStringList{"tomrel32.html"} << QStringList{} << "TOMREL32.HLP" << "first/tomrel32.html";
        QTest::newRow("mixed case, .htm")
            << QStringList{} << QStringList{"TomRel32.HTM"} << "Tomrel32.hlp" << "second/TomRel32.HTM";
        QTest::newRow("first folder wins")
            << QStringList{"tomrel32.html"} << QStringList{"tomrel32.html"} << "TOMREL32.HLP" << "first/tomrel32.html";
        // Three near misses: the right base name with the wrong extension, one extension too many,
        // and a base name one character short.
        QTest::newRow("other base names do not count")
            << QStringList{"tomrel32.hlp", "tomrel32.html.bak", "tomrel3.html"} << QStringList{} << "TOMREL32.HLP" << "";
        QTest::newRow("nowhere") << QStringList{} << QStringList{} << "TOMREL32.HLP" << "";
    }
    void find_document()
    {
        QFETCH(QStringList, first_folder);
        QFETCH(QStringList, second_folder);
        QFETCH(QString, help_file);
        QFETCH(QString, found);
        QTemporaryDir first, second;
        for (const QString& name : first_folder)
            touch(first.filePath(name));
        for (const QString& name : second_folder)
            touch(second.filePath(name));
        // Stays empty when nothing should be found. Otherwise the prefix picks the folder and is
        // cut off: "first/tomrel32.html" loses 6 characters and leaves "tomrel32.html".
        QString expected;
        if (found.startsWith("first/"))
            expected = first.filePath(found.mid(6));
        else if (found.startsWith("second/"))
            expected = second.filePath(found.mid(7));
        const QString document = tomrel32::find_help_document(help_file, {first.path(), second.path()});
        // Both sides are made absolute before comparing. The comparison minds case, so the path
        // must carry the file's own spelling, such as TomRel32.HTM.
        QCOMPARE(QFileInfo(document).absoluteFilePath(), expected.isEmpty() ? QString() : QFileInfo(expected).absoluteFilePath());
    }

    void contents_shown_from_beside_the_executable()
    {
        BoxScript boxes;
        auto* application = qobject_cast<tomrel32::Application*>(qApp);
        application->set_help_file(QStringLiteral("TOMREL32.HLP"));
        application->show_help_contents();
        QVERIFY(boxes.shown.isEmpty());
        tomrel32::HelpWindow* window = nullptr;
        // The command hands back no pointer, so the window is looked up among the top-level
        // widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* help = qobject_cast<tomrel32::HelpWindow*>(top))
                window = help;
        QVERIFY(window && window->isVisible());
        auto* browser = window->findChild<QTextBrowser*>();
        QCOMPARE(browser->documentTitle(), QStringLiteral("TomRel32 ヘルプ"));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("データが１件もありません")));
        // Without this attribute the help window does not count when Qt decides whether the last
        // window has closed.
        QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
        window->close();
    }

    // A line break in the HTML source shows as a space; between two Japanese
    // characters that is a gap no Japanese text has.
    void no_spaces_inside_japanese_text()
    {
        const QString document = tomrel32::find_help_document(QStringLiteral("TOMREL32.HLP"), tomrel32::help_folders());
        QFile file(document);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument shown;
        shown.setHtml(QString::fromUtf8(file.readAll()));
        // Kana, kanji, Japanese punctuation and brackets, full-width letters and digits.
        const QString japanese = QStringLiteral(
            "[\\x{3001}\\x{3002}\\x{300C}\\x{300D}\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}"
            "\\x{FF08}\\x{FF09}\\x{FF10}-\\x{FF19}\\x{FF21}-\\x{FF3A}\\x{FF41}-\\x{FF5A}]");
        // Matches a single plain space only. A paragraph end comes out as a line break and passes,
        // as does a space beside a Latin letter, as in "TomRel32 ヘルプ".
        const QRegularExpression gap(japanese + ' ' + japanese);
        QStringList gaps;
        // Matches do not overlap, so in "あ い う" only "あ い" is listed; one entry is enough to fail.
        for (auto match = gap.globalMatch(shown.toPlainText()); match.hasNext();)
            gaps << match.next().captured();
        QVERIFY2(gaps.isEmpty(), qPrintable(gaps.join(" | ")));
    }

    void missing_help_file_is_an_error()
    {
        BoxScript boxes;
        auto* application = qobject_cast<tomrel32::Application*>(qApp);
        application->set_help_file(QStringLiteral("NOSUCH.HLP"));
        application->show_help_contents();
        // Must come before first(): a failed comparison leaves the test, so an empty list is never
        // read.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.first().icon, QMessageBox::Critical);
        QCOMPARE(boxes.shown.first().text, QStringLiteral("ヘルプファイル NOSUCH.HLP が見つかりません."));
    }
};

TOMREL32_UI_TEST_MAIN(TestHelp)
#include "test_help.moc"
