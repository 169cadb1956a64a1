// The window program: starts the application, shows the main window and runs
// the message loop until that window is closed. A file named on the command
// line is requested once the window is shown, as a dropped file is.

#include "application.h"
#include "display_check.h"
#include "one_heap.h"
#include "standard_streams.h"
#include "u_about.h"
#include "u_main.h"
#include "window_command_line.h"

#include <QByteArray>
#include <QIcon>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include "win32_arguments.h"
#endif

namespace {

#ifdef _WIN32
// The command line as the system keeps it, in UTF-16: Qt's start-up code
// hands main the arguments in the ANSI code page, with look-alikes for the
// characters it cannot hold, which might name other files.
tomrel32::WindowCommandLine read_command_line(int, char**)
{
    std::vector<std::string> texts;
    for (const std::wstring& argument : tomrel32::command_line_arguments())
        texts.push_back(tomrel32::byte_argument(argument.c_str()));
    std::vector<const char*> arguments;
    for (const std::string& text : texts)
        arguments.push_back(text.c_str());
    return tomrel32::parse_window_command_line(arguments);
}
#else
tomrel32::WindowCommandLine read_command_line(int argc, char** argv)
{
    return tomrel32::parse_window_command_line({argv + 1, static_cast<std::size_t>(argc - 1)});
}
#endif

// The window, from the application object to the end of its message loop.
// Memory running out while the application object lives ends the program
// here: unwinding would run Qt's destructors, which need memory themselves
// and would end in abort.
int run_window(int argc, char* argv[], const tomrel32::WindowCommandLine& command_line)
{
    tomrel32::Application application(argc, argv);
    try {
        application.setApplicationName(QStringLiteral("TomRel32"));
        application.setWindowIcon(QIcon(QStringLiteral(":/images/tomrel32.xpm")));

        // Created first, so it is the main window; the About box lives as long.
        const auto main_window = std::make_unique<tomrel32::Tf_main>();
        tomrel32::f_About = new tomrel32::Tf_About(main_window.get());

        main_window->show();
        if (command_line.file)
            main_window->request_file_later(
                QByteArray::fromStdString(tomrel32::absolute_path(*command_line.file)));
        return application.exec();
    } catch (const std::bad_alloc&) {
        tomrel32::end_for_lack_of_memory();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (!tomrel32::open_standard_streams()) // before any file can take their numbers
        return 1;
    tomrel32::use_one_heap_for_all_threads();
    try {
        // Help, version and mistakes are answered before a display is needed.
        const tomrel32::WindowCommandLine command_line = read_command_line(argc, argv);
        if (command_line.command != tomrel32::CommandAction::run)
            return tomrel32::answer_without_window(command_line);
        const tomrel32::DisplayEnvironment display = tomrel32::current_display_environment();
        if (!tomrel32::has_display(display))
            return tomrel32::report_no_display();
        if (!tomrel32::display_answers(display))
            return tomrel32::report_unreachable_display(*display.display);
        return run_window(argc, argv, command_line);
    } catch (const std::bad_alloc&) {
        // Thrown before the window's start-up (the command line, the display
        // check) or by QApplication's own; uncaught, it would end in abort.
        tomrel32::end_for_lack_of_memory();
    }
}
