// The Open command from end to end: the dialog, both confirmations, the
// conversion into the derived file and every way it can end, on real files;
// and a file dropped on the window or named on the command line taking the
// same road.

#include "ui_test_support.h"

#include "conversion_request.h"
#include "file_name_bytes.h"
#include "u_about.h"
#include "u_main.h"
#include "window_command_line.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

using tomrel32::Tf_main;

namespace {

using Answers = QList<QMessageBox::StandardButton>;
constexpr auto ok = QMessageBox::Ok;
constexpr auto cancel = QMessageBox::Cancel;

// Gives the file at from the second name to; true when made.
bool hard_link(const QString& from, const QString& to)
{
    // The error_code overload keeps a refusal, such as a file system without hard links, from
    // throwing, so the caller's QVERIFY reports it. Both names go over as UTF-16, which
    // std::filesystem::path accepts without passing through a narrow code page.
    std::error_code error;
    std::filesystem::create_hard_link(from.toStdU16String(), to.toStdU16String(), error);
    return !error;
}

// Full-width colon and half-width full stop, spelt out so that a look-alike
// character cannot slip into the expected texts.
#define COLON "\xEF\xBC\x9A"
#define HALF_STOP "\xEF\xBD\xA1"

// Builds the bytes of the start question. folder must end in its separator, since only the line
// ends follow it; the runs of spaces before each colon are part of the expected text.
QByteArray expected_start_text(const char* folder, const char* input_name, const char* output_name)
{
    // Adjacent literals are joined before any + is applied, so each label, its padding and COLON
    // form one operand. The leading QByteArray makes the first + a concatenation and not pointer
    // arithmetic, and the later ones follow from left to right.
    return QByteArray("作業フォルダ" "   " COLON) + folder + "\r\n\r\n"
           + "入力ファイル" "    " COLON + input_name + "\r\n\r\n"
           + "出力ファイル" "    " COLON + output_name + "\r\n\r\n"
           + "上記の条件で処理を始めます" HALF_STOP "\r\n"
           + "よろしいですか？";
}

// Takes the output's bare name: unlike the start question, this one shows no folder.
QByteArray expected_overwrite_text(const char* output_name)
{
    return QByteArray("出力ファイル" COLON) + output_name + "\r\n\r\n"
           + "上記のファイルは既に存在します。\r\n"
           + "上書きしてよろしいですか？";
}

// What a box shows: Qt's labels break lines at LF alone.
QString as_shown(const QByteArray& text)
{
    // Expected texts are built with CR LF, as the request makes them; a test that reads a box's
    // text compares after this step, while the byte-for-byte test skips it.
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Two documents, each closed by a form feed line. The second has no A, so its record starts with
// an empty field: ,"y". The CSV has a header and two records, which is why a full run shows 2件.
const QByteArray two_documents = "A: 1\r\nB: x\r\n\f\r\nB: y\r\n\f\r\n";
const QByteArray two_documents_csv = "\"A\",\"B\"\r\n1,\"x\"\r\n,\"y\"\r\n";

// 257 distinct item names in one document.
QByteArray over_the_item_limit()
{
    // One name more than the limit of 256: N1 to N256 fit and N257 is the one left out, so a
    // single name tells whether the limit held.
    QByteArray text;
    for (int i = 1; i <= 257; ++i)
        text += "N" + QByteArray::number(i) + ": v\r\n";
    // The one form feed line makes all 257 items a single document, hence the count 1件 when the
    // run goes on.
    return text + "\f\r\n";
}

} // namespace

// Each case sets up a scripted dialog and scripted boxes, sends a request through the real window,
// then compares the boxes shown, the status display and the files left in a temporary folder. Qt
// Test calls init and cleanup around each row of a data-driven case, so no row sees another's
// window or files.
class TestConvRequest : public QObject {
    Q_OBJECT
    std::unique_ptr<Tf_main> window;
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString& name) const { return dir->filePath(name); }
    // The folder as the start question shows it: QTemporaryDir gives its path without a closing
    // slash, so one is added before the conversion to bytes.
    QByteArray folder_bytes() const { return tomrel32::file_name_bytes(dir->path() + QLatin1Char('/')); }

    // A failed QVERIFY here marks the test as failed but leaves only this helper; the calling test
    // goes on. The file is closed when the helper returns, so the converter finds the bytes in
    // place.
    void write_file(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened yields a marker instead of empty bytes, so a test expecting an
    // empty output fails when no output was made.
    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Sorted by name, so that two listings of an unchanged folder compare equal. System adds
    // entries a plain listing omits, such as links that lead nowhere.
    QStringList entries() const
    {
        return QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    // The Open command as the user gives it, choosing name (or cancelling) in the dialog.
    void open_through_the_menu(FileDialogScript& dialogs, const std::optional<QString>& name)
    {
        // An empty optional in the queue stands for a cancelled dialog; a name goes in as a full
        // path inside the temporary folder.
        dialogs.choices.enqueue(name ? std::optional<QString>(path(*name)) : std::nullopt);
        // The whole request runs inside trigger(), boxes included, so callers can check the
        // results as soon as this returns. Their BoxScript therefore has to exist before the call.
        // The action is found by its object name.
        window->findChild<QAction*>(QStringLiteral("O1"))->trigger();
    }

    // The status display's text, or "hidden".
    QString status() const
    {
        // isHidden() reads a widget's own state, so it tells shown from hidden even while the
        // window itself is not on screen, where isVisible() would be false for both. If just one
        // of the two is hidden the label's text is returned, and a test expecting "hidden" fails.
        const auto* caption = window->findChild<QWidget*>(QStringLiteral("fl_kensu"));
        const auto* panel = window->findChild<QWidget*>(QStringLiteral("Panel1"));
        if (caption->isHidden() && panel->isHidden())
            return QStringLiteral("hidden");
        return window->findChild<QLabel*>(QStringLiteral("fl_kensu2"))->text();
    }

    // Drags data onto the window and drops it there, as a drag from another
    // program ends; says whether the window took the drag and the drop.
    std::pair<bool, bool> drag_and_drop(QMimeData& data) const
    {
        // sendEvent handles each event before returning, so the accepted flags can be read at
        // once. The drop is sent even when the drag was refused, which tests the window's answer
        // to the drop by itself.
        const QPoint centre = window->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }

    // Where this process lists its open files, as links to them: Linux's.
    // (Under wine the folder is there too, but lists wine's own descriptors,
    // under Linux names, so it cannot tell.)
    const QDir fd_folder{QStringLiteral("/proc/self/fd")};
#ifdef Q_OS_WIN
    static constexpr bool sees_open_files = false;
#else
    // Initialised after fd_folder, which is declared first. Without /proc this is false, and the
    // check of open files is left out.
    const bool sees_open_files = fd_folder.exists();
#endif

    // Whether this process holds the file name open.
    bool holds_open(const QString& name) const
    {
        // The links in /proc name resolved paths, so a temporary folder reached through a symbolic
        // link has to be resolved as well. For a file that does not exist the canonical path is
        // empty, and the result is false.
        const QString file = QFileInfo(path(name)).canonicalFilePath();
        // System keeps descriptors in the list whose links point at no file, such as pipes and
        // sockets; they match no path and do no harm.
        const QFileInfoList fds = fd_folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        return !file.isEmpty() && std::any_of(fds.begin(), fds.end(), [&](const QFileInfo& fd) {
                   return fd.symLinkTarget() == file;
               });
    }

    // The texts in the order the boxes appeared, so that one comparison checks wording, order and
    // number together.
    static QStringList texts_of(const BoxScript& boxes)
    {
        QStringList texts;
        for (const ShownBox& box : boxes.shown)
            texts << box.text;
        return texts;
    }

    QString start_shown(const char* input_name, const char* output_name) const
    {
        // The temporary from folder_bytes() lives until the end of this full expression, by which
        // time its bytes have been copied into the expected text.
        return as_shown(expected_start_text(folder_bytes().constData(), input_name, output_name));
    }

private slots:
    void init()
    {
        window = std::make_unique<Tf_main>();
        // The global is set anew for each window; cleanup clears it once that window is gone, so
        // it never carries over into the next test.
        tomrel32::f_About = new tomrel32::Tf_About(window.get());
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // With 7件 on show beforehand, a test can tell a request that hid the display from one that
        // never touched it: a refused drop must leave 7件, a stopped request must leave it hidden.
        window->set_status_count(7);  // what an earlier run left on show
    }
    void cleanup()
    {
        // The window goes before the folder, which QTemporaryDir deletes when it is destroyed.
        // f_About was made with this window, so its pointer is cleared straight after.
        window.reset();
        tomrel32::f_About = nullptr;
        dir.reset();
    }

    // The folder is passed with its separator, in either system's style, or empty. The last row
    // has an input name without an extension, which leaves nothing between the colon and the line
    // ends for the folder.
    void confirmation_texts_byte_for_byte_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("input_name");
        QTest::addColumn<QString>("output_name");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("overwrite");
        QTest::newRow("POSIX folder") << "/data/" << "view.txt" << "view.CSV"
            << expected_start_text("/data/", "view.txt", "view.CSV") << expected_overwrite_text("view.CSV");
        QTest::newRow("Windows folder, Japanese names") << "C:\\表\\" << "ビュー.txt" << "ビュー.CSV"
            << expected_start_text("C:\\表\\", "ビュー.txt", "ビュー.CSV") << expected_overwrite_text("ビュー.CSV");
        QTest::newRow("no folder") << "" << "view" << "view.CSV"
            << expected_start_text("", "view", "view.CSV") << expected_overwrite_text("view.CSV");
    }
    void confirmation_texts_byte_for_byte()
    {
        QFETCH(QString, folder);
        QFETCH(QString, input_name);
        QFETCH(QString, output_name);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, overwrite);
        const tomrel32::ConfirmationTexts texts = tomrel32::confirmation_texts(folder, input_name, output_name);
        // The function is called directly, with no box between, so the CR LF line ends are
        // compared as they are.
        QCOMPARE(texts.start.toUtf8(), start);
        QCOMPARE(texts.overwrite.toUtf8(), overwrite);
    }

    // Every way to stop before the conversion leaves the files as they were.
    void stopped_before_converting_data()
    {
        // The answers column scripts the boxes in order, and boxes_shown is how many may appear
        // before the request stops. Cancelling in the dialog shows none, even with an output in
        // place; the overwrite question needs an existing output, so only that row reaches two.
        QTest::addColumn<bool>("choose");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<bool>("output_exists");
        QTest::addColumn<int>("boxes_shown");
        QTest::newRow("cancel in the dialog") << false << Answers{} << true << 0;
        QTest::newRow("cancel in the first box") << true << Answers{cancel} << false << 1;
        QTest::newRow("cancel in the first box, output exists") << true << Answers{cancel} << true << 1;
        QTest::newRow("cancel in the second box") << true << Answers{ok, cancel} << true << 2;
    }
    void stopped_before_converting()
    {
        QFETCH(bool, choose);
        QFETCH(Answers, answers);
        QFETCH(bool, output_exists);
        QFETCH(int, boxes_shown);
        write_file("view.txt", two_documents);
        if (output_exists)
            write_file("view.CSV", "old");
        // Taken after the files are written and before the request, so an output created by a
        // stopped request shows up as an additional name.
        const QStringList before = entries();
        FileDialogScript dialogs;
        BoxScript boxes;
        boxes.answers.append(answers);
        open_through_the_menu(dialogs, choose ? std::optional<QString>("view.txt") : std::nullopt);
        QCOMPARE(boxes.shown.size(), boxes_shown);
        // Even a cancelled dialog hides the 7件 that init left.
        QCOMPARE(status(), QStringLiteral("hidden"));
        QCOMPARE(entries(), before);
        QCOMPARE(contents("view.txt"), two_documents);
        if (output_exists)
            QCOMPARE(contents("view.CSV"), QByteArray("old"));
    }

    void converted_data()
    {
        // The same conversion with and without an older output: what differs is whether the
        // overwrite question comes second.
        QTest::addColumn<bool>("output_exists");
        QTest::newRow("new output: one question") << false;
        QTest::newRow("output exists: both questions") << true;
    }
    void converted()
    {
        QFETCH(bool, output_exists);
        write_file("ビュー 1.txt", two_documents);
        // The old content is 26 bytes and the new CSV 22, so an output written over without being
        // emptied first would keep 4 old bytes at its end and fail the comparison.
        if (output_exists)
            write_file("ビュー 1.CSV", "an older and longer output");
        FileDialogScript dialogs;
        BoxScript boxes;
        // The second OK is for the overwrite question, asked only in the row where the output
        // exists.
        boxes.answers << ok << ok;
        open_through_the_menu(dialogs, "ビュー 1.txt");
        QStringList expected{start_shown("ビュー 1.txt", "ビュー 1.CSV")};
        if (output_exists)
            expected << as_shown(expected_overwrite_text("ビュー 1.CSV"));
        expected << QStringLiteral("処理が終了しました");
        QCOMPARE(texts_of(boxes), expected);
        QCOMPARE(boxes.shown.front().caption, QStringLiteral("確認メッセージ"));
        QCOMPARE(status(), QStringLiteral("2件"));
        // The name has Japanese characters and a space, so this also shows that the output lands
        // beside the input under the same name with .CSV.
        QCOMPARE(contents("ビュー 1.CSV"), two_documents_csv);
        QCOMPARE(contents("ビュー 1.txt"), two_documents);
    }

    // The run ends with its own message and no count, yet the output has been created: contents
    // must give empty bytes, not the missing marker.
    void input_without_item_lines()
    {
        write_file("empty.txt", "");
        FileDialogScript dialogs;
        BoxScript boxes;
        boxes.answers << ok;
        open_through_the_menu(dialogs, "empty.txt");
        QCOMPARE(texts_of(boxes), (QStringList{start_shown("empty.txt", "empty.CSV"),
                                               QStringLiteral("データが１件もありません")}));
        QCOMPARE(status(), QStringLiteral("hidden"));
        QCOMPARE(contents("empty.CSV"), QByteArray());
    }

    // The start question comes even for a file that is not there; the failure appears only once
    // the conversion opens it. The display stays at 処理中, and the folder is still empty, so no
    // output was created on the way.
    void missing_input_reaches_the_error_box()
    {
        FileDialogScript dialogs;
        BoxScript boxes;
        boxes.answers << ok;
        open_through_the_menu(dialogs, "no such view.txt");
        QCOMPARE(texts_of(boxes), (QStringList{start_shown("no such view.txt", "no such view.CSV"),
                                               QStringLiteral("ファイルが見つかりません.")}));
        QCOMPARE(boxes.shown.back().caption, QStringLiteral("TomRel32"));
        QCOMPARE(boxes.shown.back().icon, QMessageBox::Critical);
        QCOMPARE(status(), QStringLiteral("処理中"));
        QVERIFY(entries().isEmpty());
    }

    // The answer goes to the limit question, the second box. OK keeps the first 256 names and
    // finishes one record; Cancel leaves no header, and the display stays at 処理中.
    void item_limit_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("status_after");
        QTest::addColumn<int>("header_fields");
        QTest::newRow("OK: the first 256 items") << ok << "1件" << 256;
        QTest::newRow("Cancel: nothing written") << cancel << "処理中" << 0;
    }
    void item_limit()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, status_after);
        QFETCH(int, header_fields);
        write_file("many.txt", over_the_item_limit());
        FileDialogScript dialogs;
        BoxScript boxes;
        boxes.answers << ok << answer;
        open_through_the_menu(dialogs, "many.txt");
        // With OK the boxes are the start question, the limit question and the closing message.
        // Cancel ends the run without a further box, which makes two.
        QCOMPARE(boxes.shown.size(), answer == ok ? 3 : 2);
        QCOMPARE(boxes.shown[1].text, QStringLiteral("項目数が最大の２５６を越えました｡\n"
                                                     "最大を超えた項目は出力しません。\n"
                                                     "このまま処理を続けますか？"));
        QCOMPARE(status(), status_after);
        const QByteArray csv = contents("many.CSV");
        // With no line end in the file indexOf gives -1, and left() turns that into an empty
        // header, counted below as 0 fields.
        const QByteArray header = csv.left(csv.indexOf("\r\n"));
        // 256 names are parted by 255 commas, so the commas plus one are the fields; the names
        // hold no commas of their own.
        QCOMPARE(header.isEmpty() ? 0 : int(header.count(',')) + 1, header_fields);
        QVERIFY(!csv.contains("N257"));
    }

    // What the window shows behind each box, from the start question to the
    // last box, and once the run is over; and that the output is complete,
    // and closed, before the run tells how it ended.
    void status_behind_each_box_data()
    {
        // behind_boxes has one entry for each box, read while that box is up; after is read once
        // the request has returned. The two differ in the no-data row, where 処理中 is still shown
        // behind the message and hidden afterwards.
        QTest::addColumn<QByteArray>("input");  // empty: no input file
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("behind_boxes");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("last_caption");
        QTest::addColumn<bool>("open_at_last_box");  // the output, while the last box shows
        const QString title = QStringLiteral("TomRel32");
        const QString question = QStringLiteral("確認メッセージ");
        QTest::newRow("completed") << two_documents << Answers{ok} << QStringList{"hidden", "2件"} << "2件" << title
                                   << false;
        QTest::newRow("no data") << QByteArray("no item line\r\n") << Answers{ok}
                                 << QStringList{"hidden", "処理中"} << "hidden" << title << false;
        QTest::newRow("item limit, OK") << over_the_item_limit() << Answers{ok, ok}
                                        << QStringList{"hidden", "処理中", "1件"} << "1件" << title << false;
        // The limit question is itself the last box here. The run is still waiting for its answer,
        // so the caption is the question's and the output is still open.
        QTest::newRow("item limit, Cancel") << over_the_item_limit() << Answers{ok, cancel}
                                            << QStringList{"hidden", "処理中"} << "処理中" << question << true;
        // Empty bytes mean that no view.txt is written, so this row ends in the error for a
        // missing file.
        QTest::newRow("file error") << QByteArray() << Answers{ok} << QStringList{"hidden", "処理中"} << "処理中"
                                    << title << false;
    }
    void status_behind_each_box()
    {
        QFETCH(QByteArray, input);
        QFETCH(Answers, answers);
        QFETCH(QStringList, behind_boxes);
        QFETCH(QString, after);
        QFETCH(QString, last_caption);
        QFETCH(bool, open_at_last_box);
        if (!input.isEmpty())
            write_file("view.txt", input);
        FileDialogScript dialogs;
        BoxScript boxes;
        boxes.answers.append(answers);
        QStringList seen;
        QByteArray output_at_last_box;
        bool output_open = false;
        // Runs while a box is up. The list of states grows with each box, but the output's bytes
        // and open state are overwritten, so after the request they describe the last box.
        boxes.on_show = [&] {
            seen << status();
            output_at_last_box = contents("view.CSV");
            output_open = holds_open("view.CSV");
        };
        open_through_the_menu(dialogs, "view.txt");
        QCOMPARE(seen, behind_boxes);
        QCOMPARE(status(), after);
        QCOMPARE(boxes.shown.back().caption, last_caption);
        if (sees_open_files)
            QCOMPARE(output_open, open_at_last_box);
        // Checked in the completed row alone: the full CSV must already be readable when the
        // closing message appears, not only after it is dismissed.
        if (input == two_documents)
            QCOMPARE(output_at_last_box, two_documents_csv);
    }

    // An output name that leads back to the input is refused by the converter
    // after both questions, and the input survives byte for byte.
    void output_naming_the_input_data()
    {
        // An empty link means the input is itself called view.CSV, so the derived name is the same
        // one. In the other rows view.CSV is a second way to the same data.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("link");
        QTest::newRow("input named view.CSV") << "view.CSV" << "";
#ifndef Q_OS_WIN // (Qt makes a shortcut file there, which is no link)
        QTest::newRow("symbolic link view.CSV to the input") << "view.txt" << "symbolic";
#endif
        QTest::newRow("hard link view.CSV to the input") << "view.txt" << "hard";
    }
    void output_naming_the_input()
    {
        QFETCH(QString, input);
        QFETCH(QString, link);
        write_file(input, two_documents);
        if (link == "symbolic")
            QVERIFY(QFile::link(path(input), path("view.CSV")));
        else if (link == "hard")
            QVERIFY(hard_link(path(input), path("view.CSV")));
        FileDialogScript dialogs;
        BoxScript boxes;
        boxes.answers << ok << ok;
        open_through_the_menu(dialogs, input);
        // view.CSV exists in each row, so the overwrite question is asked and answered OK; the
        // refusal comes after that, as error 32.
        QCOMPARE(texts_of(boxes), (QStringList{start_shown(input.toUtf8().constData(), "view.CSV"),
                                               as_shown(expected_overwrite_text("view.CSV")),
                                               QStringLiteral("I/O エラー (32)")}));
        QCOMPARE(boxes.shown.back().icon, QMessageBox::Critical);
        // Both names must still give the full input. Opening the output for writing before
        // noticing that it is the input would have emptied both.
        QCOMPARE(contents(input), two_documents);
        QCOMPARE(contents("view.CSV"), two_documents);
    }

    // A folder in the output's place brings no overwrite question, so the second OK goes unused;
    // opening it for writing then fails with the access error, and the folder stays.
    void folder_named_as_the_output()
    {
        write_file("view.txt", two_documents);
        QVERIFY(QDir(dir->path()).mkdir("view.CSV"));
        FileDialogScript dialogs;
        BoxScript boxes;
        boxes.answers << ok << ok;
        open_through_the_menu(dialogs, "view.txt");
        QCOMPARE(texts_of(boxes), (QStringList{start_shown("view.txt", "view.CSV"),
                                               QStringLiteral("ファイルへのアクセスが拒否されました.")}));
        QVERIFY(QFileInfo(path("view.CSV")).isDir());
        QCOMPARE(contents("view.txt"), two_documents);
    }

    // The window takes exactly one local file. Each refused row breaks that in one way: too many,
    // a folder, a remote address, or no URL at all.
    void drops_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("remote_url");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one local file") << QStringList{"view.txt"} << "" << true;
        QTest::newRow("two files") << QStringList{"view.txt", "other.txt"} << "" << false;
        QTest::newRow("a folder") << QStringList{"folder"} << "" << false;
        QTest::newRow("a remote URL") << QStringList{} << "https://example.com/view.txt" << false;
        QTest::newRow("text, no URL") << QStringList{} << "" << false;
    }
    void drops()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, remote_url);
        QFETCH(bool, taken);
        // The files and the folder exist in each row, so a refusal comes from what the drag holds
        // and not from a missing path.
        write_file("view.txt", two_documents);
        write_file("other.txt", two_documents);
        QVERIFY(QDir(dir->path()).mkdir("folder"));
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(path(name));
        if (!remote_url.isEmpty())
            urls << QUrl(remote_url);
        // The text is the path of a real file, so a window that read plain text as a file name
        // would be caught here.
        if (urls.isEmpty())
            data.setText(path("view.txt"));
        else
            data.setUrls(urls);
        BoxScript boxes;
        boxes.answers << ok;

        QCOMPARE(drag_and_drop(data), std::make_pair(taken, taken));
        QVERIFY(boxes.shown.isEmpty());  // the request waits until the drop has ended
        // Delivers what the drop handler posted. The boxes run inside this call, in place of an
        // event loop.
        QCoreApplication::sendPostedEvents();

        if (taken) {
            QCOMPARE(texts_of(boxes), (QStringList{start_shown("view.txt", "view.CSV"),
                                                   QStringLiteral("処理が終了しました")}));
            QCOMPARE(contents("view.CSV"), two_documents_csv);
            QCOMPARE(status(), QStringLiteral("2件"));
        } else {
            QVERIFY(boxes.shown.isEmpty());
            // A refused drop leaves even the status display alone, so init's count is still there.
            QCOMPARE(status(), QStringLiteral("7件"));
            QVERIFY(!QFile::exists(path("view.CSV")));
        }
    }

    // The dropped file is already called view.CSV and is its own output: the dropped road must ask
    // both questions and report the converter's refusal just as the menu does.
    void dropped_file_asks_both_questions_and_reports_errors()
    {
        write_file("view.CSV", two_documents);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path("view.CSV"))});
        BoxScript boxes;
        boxes.answers << ok << ok;
        QCOMPARE(drag_and_drop(data), std::make_pair(true, true));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(texts_of(boxes), (QStringList{start_shown("view.CSV", "view.CSV"),
                                               as_shown(expected_overwrite_text("view.CSV")),
                                               QStringLiteral("I/O エラー (32)")}));
        QCOMPARE(contents("view.CSV"), two_documents);
    }

    // A name the ANSI code page of Japanese Windows cannot hold is the name
    // itself in every entry: the file beside it that the name's best fit in
    // the code page would name is left alone.
    void names_outside_the_code_page_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("best_fit");
        // Three entries times two names make six rows. é has the near match e, so cafe.txt is
        // placed beside café.txt; 𠮷 needs two UTF-16 units and has no such neighbour, so its
        // best_fit is empty and those checks are skipped.
        for (const char* entry : {"dialog", "drop", "command line"}) {
            QTest::addRow("%s, accented", entry) << entry << QStringLiteral("café") << QStringLiteral("cafe");
            QTest::addRow("%s, beyond 16 bits", entry) << entry << QStringLiteral("𠮷野家") << QString();
        }
    }
    void names_outside_the_code_page()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(QString, best_fit);
        write_file(name + ".txt", two_documents);
        // The neighbour holds a different item, so a CSV made from it by mistake could not equal
        // the expected one.
        if (!best_fit.isEmpty())
            write_file(best_fit + ".txt", "Z: other\r\n");
        FileDialogScript dialogs;
        BoxScript boxes;
        boxes.answers << ok;
        if (entry == "dialog") {
            open_through_the_menu(dialogs, name + ".txt");
        } else if (entry == "drop") {
            // data is gone before the posted request runs below, so the request cannot depend on
            // the drag's data still being there.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path(name + ".txt"))});
            QCOMPARE(drag_and_drop(data), std::make_pair(true, true));
        } else {
            const QString started_in = QDir::currentPath();
            // absolute_path resolves against the current folder, so the test moves there for that
            // one call. It moves back before the request is made, which then has only the absolute
            // path to find the file by.
            QVERIFY(QDir::setCurrent(dir->path()));
            const std::string named = tomrel32::absolute_path(tomrel32::file_name_bytes(name + ".txt").toStdString());
            QVERIFY(QDir::setCurrent(started_in));
            window->request_file_later(QByteArray::fromStdString(named));
        }
        // Runs the request the drop or command line entry posted. The dialog entry has finished by
        // now and leaves nothing to wait for.
        QCoreApplication::sendPostedEvents();
        const QByteArray input = (name + ".txt").toUtf8();
        const QByteArray output = (name + ".CSV").toUtf8();
        QCOMPARE(texts_of(boxes), (QStringList{start_shown(input.constData(), output.constData()),
                                               QStringLiteral("処理が終了しました")}));
        QCOMPARE(contents(name + ".CSV"), two_documents_csv);
        if (!best_fit.isEmpty()) {
            QCOMPARE(contents(best_fit + ".txt"), QByteArray("Z: other\r\n"));
            // No cafe.CSV may appear either: the output's name has to keep its accent as well as
            // the input's.
            QVERIFY(!QFile::exists(path(best_fit + ".CSV")));
        }
    }

    // tomrel32 FILE: the file, named relative to the current folder, takes the
    // road of a dropped file once the event loop runs.
    void file_named_on_the_command_line()
    {
        write_file("view.txt", two_documents);
        const QString started_in = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->path()));
        const std::string named = tomrel32::absolute_path("view.txt");
        // Back in the starting folder before the request, so the file can be found only if the
        // name was made absolute earlier.
        QVERIFY(QDir::setCurrent(started_in));
        BoxScript boxes;
        boxes.answers << ok;
        window->request_file_later(QByteArray::fromStdString(named));
        // request_file_later only posts the request, so no box may appear until the events are
        // delivered.
        QVERIFY(boxes.shown.isEmpty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(texts_of(boxes), (QStringList{start_shown("view.txt", "view.CSV"),
                                               QStringLiteral("処理が終了しました")}));
        QCOMPARE(contents("view.CSV"), two_documents_csv);
        QCOMPARE(status(), QStringLiteral("2件"));
    }
};

// Q_OBJECT stands in a .cpp here, so moc's output has to be included after the class is complete.
TOMREL32_UI_TEST_MAIN(TestConvRequest)
#include "test_conv_request.moc"
