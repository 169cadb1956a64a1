#include "application.h"

#include "file_error.h"
#include "help_window.h"
#include "japanese_fonts.h"
#include "message_boxes.h"
#include "shared_texts.h"

#include <QLibraryInfo>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace tomrel32 {
namespace {

const QLocale japanese(QLocale::Japanese, QLocale::Japan);

QString exception_message(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // Its own text is the library's, not the user's.
        return QString::fromUtf8(japanese_text(SharedText::not_enough_memory));
    } catch (const FileError& e) {
        return QString::fromStdString(file_error_text(e.number()));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("不明なエラーが発生しました");
    }
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Thrown out of here, it would unwind through QApplication's destructor,
    // which needs memory itself and would end in abort.
    try {
        std::setlocale(LC_ALL, "");
        QLocale::setDefault(japanese);
        // Qt's own Japanese texts (キャンセル and the file dialog's): beside the
        // program where it ships them itself, as on Windows, else where Qt is.
        for (const QString& folder : {applicationDirPath() + QStringLiteral("/translations"),
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
            if (qt_texts_.load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
                installTranslator(&qt_texts_);
                break;
            }
        }
        fonts::install_substitutions();
    } catch (const std::bad_alloc&) {
        end_for_lack_of_memory();
    }
}

Application::~Application() = default;

void Application::show_help_contents()
{
    const QString document = find_help_document(help_file_, help_folders());
    if (document.isEmpty()) {
        error_box(activeWindow(), QStringLiteral("ヘルプファイル %1 が見つかりません").arg(help_file_));
        return;
    }
    if (!help_window_)
        help_window_ = std::make_unique<HelpWindow>();
    help_window_->show_document(document);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handle_exception(std::current_exception());
        return false;
    }
}

void Application::handle_exception(const std::exception_ptr& error) noexcept
{
    try {
        error_box(activeWindow(), exception_message(error));
    } catch (...) {
        // Letting it go on would cross Qt's event loop, which ends in abort.
        end_for_lack_of_memory();
    }
}

void end_for_lack_of_memory() noexcept
{
    std::fputs("tomrel32: ", stderr);
    std::fputs(japanese_text(SharedText::not_enough_memory), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    // Destructors and exit handlers would run Qt's clean-up, which needs
    // memory too. The converter's output is not left behind by this: a run
    // ends its own allocation failures inside it.
    std::_Exit(4);
}

} // namespace tomrel32
