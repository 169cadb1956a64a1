/*
 * Finds a help document on disk and shows it in a text browser window. The folder list and the
 * search are free functions, so a caller first resolves the help file's name to a full path and
 * then passes that to the window. The window itself does no searching and can be given one
 * document after another.
 */
#include "help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tomrel32 {

QStringList help_folders()
{
    const QString program_folder = QCoreApplication::applicationDirPath();
    return {program_folder, QDir(program_folder).filePath(QStringLiteral("../share/tomrel32")),
            QStringLiteral(TOMREL32_INSTALLED_DATA_DIR)};
}

QString find_help_document(const QString& help_file, const QStringList& folders)
{
    // Drops the folder and only the last suffix: docs/a.b.hlp gives a.b, so a.b.html or a.b.htm is
    // looked for.
    const QString base_name = QFileInfo(help_file).completeBaseName();
    const QStringList wanted{base_name + QStringLiteral(".html"), base_name + QStringLiteral(".htm")};
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Name filters ignore letter case unless told otherwise.
        const QStringList found = dir.entryList(wanted, QDir::Files | QDir::Readable);
        // The list is sorted by name, not in the order of wanted, so where a folder holds both,
        // the .htm file comes first and is taken.
        if (!found.isEmpty())
            return dir.absoluteFilePath(found.first());
    }
    return {};
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("TomRel32 ヘルプ"));
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_QuitOnClose, false); // closing the main window still ends the program
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(560, 480);
}

void HelpWindow::show_document(const QString& document)
{
    browser_->setSource(QUrl::fromLocalFile(document));
    // show() does nothing for a window already visible, so raise() and activateWindow() are needed
    // to bring it forward from behind others.
    show();
    raise();
    activateWindow();
}

} // namespace tomrel32
