#pragma once
// Help: the program names a help file; its contents are the HTML document of
// the same base name (TOMREL32.HLP → tomrel32.html or .htm, letter case
// ignored) found beside the executable or in the installed data folder, and
// are shown in a window of the program's own.

#include <QDialog>
#include <QString>
#include <QStringList>

class QTextBrowser;

namespace tomrel32 {

// Folders searched for help documents, in order: the executable's folder,
// ../share/tomrel32 beside it, and the data folder the program was installed to.
QStringList help_folders();

// Full path of the help document for help_file in the first of folders that
// holds one; empty when there is none.
QString find_help_document(const QString& help_file, const QStringList& folders);

// A non-modal window showing one HTML help document.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Loads document and brings the window to the front at its start.
    void show_document(const QString& document);

private:
    QTextBrowser* browser_;
};

} // namespace tomrel32
