#include "open_dialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStringList>
#include <QTreeView>

#include <utility>

#ifdef Q_OS_WIN
#include "open_dialog_win32.h"
#endif

namespace tomrel32 {
namespace {

// The size the dialog first opens at: room for the name, size, type and date
// of a file side by side.
constexpr QSize first_size(800, 480);

// File types as the system describes them in the user's language; Qt's own
// word for a folder has no Japanese translation.
class FileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("フォルダー");
        return QFileIconProvider::type(info);
    }
};

// The size, type and date columns always show their whole texts; the name
// takes the rest. The places on the left show their whole names.
void fit_to_contents(QFileDialog& dialog)
{
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (places && splitter) {
        const int places_width = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8;
        splitter->setSizes({places_width, first_size.width() - places_width});
    }
}

void set_first_size(QFileDialog& dialog)
{
    QSize size = first_size;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

// Plain buttons, as the program's message boxes have.
void remove_button_icons(QFileDialog& dialog)
{
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            button->setIcon(QIcon());
}

std::optional<QString> run_modally(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles().value(0);
}

// The runner a test installed; empty for the default.
FileDialogRunner& installed_runner()
{
    static FileDialogRunner runner;
    return runner;
}

// Qt's dialog writes its history, last folder and view into the user's
// QtProject settings whenever one is destroyed, with no option against it,
// and reads them into the next one. The program keeps no settings, so the
// files of the user's settings are looked for under a device file, where no
// folder can be made: nothing is read or written. (Windows would keep them in
// the registry, which no path redirects: there the system's dialog is shown.)
void keep_no_qt_settings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

#ifdef Q_OS_WIN
// The system's dialog, unless a test has installed a runner for Qt's or runs
// without the system's windows.
bool system_dialog_shown()
{
    return !installed_runner() && QGuiApplication::platformName() == QLatin1String("windows");
}
#endif

} // namespace

OpenDialog::OpenDialog(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("OpenDialog1")); }

bool OpenDialog::Execute(QWidget* parent)
{
#ifdef Q_OS_WIN
    const std::optional<QString> chosen =
        system_dialog_shown() ? run_system_open_dialog(parent, file_name_) : run_qt_dialog(parent);
#else
    const std::optional<QString> chosen = run_qt_dialog(parent);
#endif
    if (!chosen)
        return false;
    file_name_ = *chosen;
    return true;
}

std::optional<QString> OpenDialog::run_qt_dialog(QWidget* parent) const
{
    keep_no_qt_settings();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a name that does not exist may be typed
    // Qt's own dialog, so it speaks Japanese through Qt's translations
    // whatever the desktop's native dialog would.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSizeGripEnabled(true);
    static FileTypes file_types; // outlives every dialog that uses it
    dialog.setIconProvider(&file_types);
    fit_to_contents(dialog);
    set_first_size(dialog);
    remove_button_icons(dialog);
    if (!file_name_.isEmpty())
        dialog.selectFile(file_name_);
    return installed_runner() ? installed_runner()(dialog) : run_modally(dialog);
}

void OpenDialog::set_runner(FileDialogRunner runner) { installed_runner() = std::move(runner); }

} // namespace tomrel32
