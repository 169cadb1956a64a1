// The window program's command line: which arguments open the window on a
// file, which are answered without one, and which are mistakes.

#include "window_command_line.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <vector>

using tomrel32::CommandAction;

// Checks two plain functions from data tables, without any window: parse_window_command_line(),
// which sorts arguments into an action, a file and a problem text, and absolute_path(), which
// completes a file name. CommandAction is registered here because a test column and QFETCH can
// carry only types known to Qt's meta-type system.
Q_DECLARE_METATYPE(CommandAction)

class TestWindowCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parsing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandAction>("command");
        QTest::addColumn<QString>("file");  // "<none>" when no file is named
        QTest::addColumn<QString>("problem");
        const auto open = CommandAction::run;
        const auto error = CommandAction::usage_error;
        // No arguments at all still means run, just without a file.
        QTest::newRow("nothing") << QStringList{} << open << "<none>" << "";
        QTest::newRow("a file") << QStringList{"view.txt"} << open << "view.txt" << "";
        QTest::newRow("a file with spaces, as %f passes it") << QStringList{"/data/my view.txt"} << open << "/data/my view.txt" << "";
        QTest::newRow("- is a file name") << QStringList{"-"} << open << "-" << "";
        // After -- nothing is taken as an option, so -V, which alone asks for the version, becomes
        // a file name.
        QTest::newRow("-- then a name like an option") << QStringList{"--", "-V"} << open << "-V" << "";
        QTest::newRow("-h") << QStringList{"-h", "view.txt"} << CommandAction::show_help << "<none>" << "";
        QTest::newRow("--help after a file") << QStringList{"view.txt", "--help"} << CommandAction::show_help << "<none>" << "";
        QTest::newRow("-V") << QStringList{"-V"} << CommandAction::show_version << "<none>" << "";
        QTest::newRow("--version") << QStringList{"--version"} << CommandAction::show_version << "<none>" << "";
        QTest::newRow("unknown option") << QStringList{"-x"} << error << "<none>" << "不明なオプションです: -x";
        // Arguments are judged from left to right: --yes is refused before --help is reached. In
        // the row "--help after a file" nothing is wrong before the option, so help is shown and
        // the file dropped.
        QTest::newRow("first mistake decides") << QStringList{"--yes", "--help"} << error << "<none>" << "不明なオプションです: --yes";
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << error << "<none>" << "ファイルは一つだけです: b.txt";
        QTest::newRow("empty name") << QStringList{""} << error << "<none>" << "ファイルの名前が空です";
    }
    void parsing()
    {
        QFETCH(QStringList, args);
        QFETCH(CommandAction, command);
        QFETCH(QString, file);
        QFETCH(QString, problem);
        // Owns the encoded arguments. argv below holds only pointers into them, so bytes must stay
        // alive and unchanged until parsing is done. The program's own name is not among them.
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

    // A relative name is put after the current folder byte for byte, whatever
    // its bytes mean; on Windows the name's characters, in WTF-8, whatever the
    // ANSI code page (932 in the tests) can hold.
    void absolute_paths_keep_their_bytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("view.txt");
        QTest::newRow("ビュー表.txt") << QByteArray("ビュー表.txt");
        QTest::newRow("𠮷野家.txt, beyond 16 bits") << QByteArray("𠮷野家.txt");
#ifdef Q_OS_WIN
        // The three bytes after x encode U+D800, half of a surrogate pair, which strict UTF-8 does
        // not allow but WTF-8 does.
        QTest::newRow("a lone surrogate") << QByteArray("x\xED\xA0\x80.txt");
#else
        // The byte E9 followed by a full stop is not valid UTF-8, so a detour through QString
        // could not be relied on to give it back.
        QTest::newRow("Latin-1, not UTF-8") << QByteArray("caf\xE9.txt");
#endif
    }
    void absolute_paths_keep_their_bytes()
    {
        QFETCH(QByteArray, name);
        const QByteArray separator = QByteArray(1, QDir::separator().toLatin1());
        const QByteArray folder = QFile::encodeName(QDir::toNativeSeparators(QDir::currentPath()));
        const std::string absolute = tomrel32::absolute_path(("sub" + separator + name).toStdString());
        // In the folder /home/work, "sub/view.txt" must become "/home/work/sub/view.txt". Bytes
        // are compared, not decoded text, so a changed encoding cannot pass unnoticed.
        QCOMPARE(QByteArray::fromStdString(absolute), folder + separator + "sub" + separator + name);
        const std::string already_absolute = (folder + separator + name).toStdString();
        // A name that is already absolute must come back as it was, with no folder put in front.
        QCOMPARE(tomrel32::absolute_path(already_absolute), already_absolute);
    }
};

// Creates no application object; neither the parser nor the path function is given one here.
QTEST_APPLESS_MAIN(TestWindowCommandLine)
#include "test_window_command_line.moc"
