// The window program's command line: which arguments open the window on a
// file, which are answered without one, and which are mistakes.

#include "window_command_line.h"

#include <QDir>
#include <QTest>

#include <vector>

using tomrel32::WindowCommand;

Q_DECLARE_METATYPE(WindowCommand)

class TestWindowCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parsing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<WindowCommand>("command");
        QTest::addColumn<QString>("file");  // "<none>" when no file is named
        QTest::addColumn<QString>("problem");
        const auto open = WindowCommand::open_window;
        const auto error = WindowCommand::usage_error;
        QTest::newRow("nothing") << QStringList{} << open << "<none>" << "";
        QTest::newRow("a file") << QStringList{"view.txt"} << open << "view.txt" << "";
        QTest::newRow("a file with spaces, as %f passes it") << QStringList{"/data/my view.txt"} << open << "/data/my view.txt" << "";
        QTest::newRow("- is a file name") << QStringList{"-"} << open << "-" << "";
        QTest::newRow("-- then a name like an option") << QStringList{"--", "-V"} << open << "-V" << "";
        QTest::newRow("-h") << QStringList{"-h", "view.txt"} << WindowCommand::show_help << "<none>" << "";
        QTest::newRow("--help after a file") << QStringList{"view.txt", "--help"} << WindowCommand::show_help << "<none>" << "";
        QTest::newRow("-V") << QStringList{"-V"} << WindowCommand::show_version << "<none>" << "";
        QTest::newRow("--version") << QStringList{"--version"} << WindowCommand::show_version << "<none>" << "";
        QTest::newRow("unknown option") << QStringList{"-x"} << error << "<none>" << "不明なオプションです: -x";
        QTest::newRow("first mistake decides") << QStringList{"--yes", "--help"} << error << "<none>" << "不明なオプションです: --yes";
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << error << "<none>" << "ファイルは一つだけです: b.txt";
        QTest::newRow("empty name") << QStringList{""} << error << "<none>" << "ファイルの名前が空です";
    }
    void parsing()
    {
        QFETCH(QStringList, args);
        QFETCH(WindowCommand, command);
        QFETCH(QString, file);
        QFETCH(QString, problem);
        std::vector<QByteArray> bytes;
        for (const QString& arg : args)
            bytes.push_back(arg.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& arg : bytes)
            argv.push_back(arg.constData());
        const tomrel32::WindowCommandLine parsed = tomrel32::parse_window_command_line(argv);
        QCOMPARE(parsed.command, command);
        QCOMPARE(parsed.file ? QString::fromStdString(*parsed.file) : QStringLiteral("<none>"), file);
        QCOMPARE(QString::fromStdString(parsed.problem), problem);
    }

    void absolute_paths_keep_their_bytes()
    {
        const std::string latin1_name = "/data/caf\xE9.txt";  // not UTF-8
        QCOMPARE(tomrel32::absolute_path(latin1_name), latin1_name);
        const std::string relative = tomrel32::absolute_path("sub/view.txt");
        QVERIFY(relative.front() == '/');
        QCOMPARE(QString::fromStdString(relative), QDir::current().absoluteFilePath("sub/view.txt"));
    }
};

QTEST_APPLESS_MAIN(TestWindowCommandLine)
#include "test_window_command_line.moc"
