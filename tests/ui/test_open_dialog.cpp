// The open dialog as the user first sees it: Japanese throughout, and every
// column and place readable at its first size.

#include "ui_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// What the dialog showed of a folder holding a subfolder, a text file and a
// 300 MiB file.
struct SeenDialog {
    bool loaded = false;
    QStringList types;        // the type column, row by row
    QStringList cut_columns;  // "row/text" of cells wider than their column
    QStringList cut_places;   // places wider than the list of places
};

bool wider_than_column(QTreeView& details, const QModelIndex& index)
{
    return details.sizeHintForIndex(index).width() > details.header()->sectionSize(index.column());
}

SeenDialog look_at(QFileDialog& dialog, const QString& folder)
{
    SeenDialog seen;
    dialog.setDirectory(folder);
    dialog.show();
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!details || !places || !model)
        return seen;
    const QModelIndex root = model->index(folder);
    // Sizes and types are gathered in the background.
    seen.loaded = QTest::qWaitFor([&] {
        if (model->rowCount(root) != 3)
            return false;
        for (int row = 0; row < 3; ++row)
            if (model->index(row, 2, root).data().toString().isEmpty())
                return false;
        return true;
    });
    QTest::qWait(50);  // the header fits itself to what was gathered
    for (int row = 0; row < model->rowCount(root); ++row) {
        seen.types << model->index(row, 2, root).data().toString();
        for (int column = 0; column < 4; ++column) {
            const QModelIndex index = details->model()->index(row, column, details->rootIndex());
            if (wider_than_column(*details, index))
                seen.cut_columns << QString::number(row) + '/' + index.data().toString();
        }
    }
    for (int row = 0; row < places->model()->rowCount(); ++row) {
        const QModelIndex place = places->model()->index(row, 0);
        if (places->sizeHintForIndex(place).width() > places->viewport()->width())
            seen.cut_places << place.data().toString();
    }
    dialog.hide();
    return seen;
}

} // namespace

class TestOpenDialog : public QObject {
    Q_OBJECT

private slots:
    void readable_in_japanese_at_first_size()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QFile text(dir.filePath(QStringLiteral("view.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("A: 1\r\n\f\r\n");
        text.close();
        QFile big(dir.filePath(QStringLiteral("big.dat")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(300LL * 1024 * 1024));  // sparse: no disk space taken
        big.close();

        SeenDialog seen;
        tomrel32::OpenDialog::set_runner([&](QFileDialog& dialog) -> std::optional<QString> {
            seen = look_at(dialog, dir.path());
            return std::nullopt;
        });
        tomrel32::OpenDialog open_dialog;
        QWidget owner;
        const bool chosen = open_dialog.Execute(&owner);
        tomrel32::OpenDialog::set_runner({});
        QVERIFY(!chosen);

        QVERIFY(seen.loaded);
        QVERIFY2(seen.types.contains(QStringLiteral("フォルダー")), qPrintable(seen.types.join(',')));
        QVERIFY2(!seen.types.contains(QStringLiteral("Folder")), qPrintable(seen.types.join(',')));
        QVERIFY2(seen.cut_columns.isEmpty(), qPrintable(seen.cut_columns.join(", ")));
        QVERIFY2(seen.cut_places.isEmpty(), qPrintable(seen.cut_places.join(", ")));
    }

#ifndef Q_OS_WIN
    // Qt's dialog would keep its history and last folder in the user's
    // QtProject.conf. (On Windows the system's dialog is shown instead.)
    void an_open_keeps_no_settings()
    {
        const QDir config_home(qEnvironmentVariable("XDG_CONFIG_HOME"));
        QVERIFY(config_home.exists());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        tomrel32::OpenDialog::set_runner([&](QFileDialog& dialog) -> std::optional<QString> {
            dialog.setDirectory(dir.path());
            return dir.filePath(QStringLiteral("view.txt"));
        });
        tomrel32::OpenDialog open_dialog;
        QWidget owner;
        const bool chosen = open_dialog.Execute(&owner);
        tomrel32::OpenDialog::set_runner({});
        QVERIFY(chosen);
        QCOMPARE(config_home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
#endif
};

TOMREL32_UI_TEST_MAIN(TestOpenDialog)
#include "test_open_dialog.moc"
