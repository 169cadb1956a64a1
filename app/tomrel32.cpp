// The window program: starts the application, shows the main window and runs
// the message loop until that window is closed. No command line is read.

#include "application.h"
#include "standard_streams.h"
#include "u_about.h"
#include "u_main.h"

#include <QIcon>

#include <memory>

int main(int argc, char* argv[])
{
    if (!tomrel32::open_standard_streams())  // before any file can take their numbers
        return 1;
    tomrel32::Application application(argc, argv);
    application.set_help_file(QStringLiteral("Tomrel32.hlp"));
    application.setApplicationName(QStringLiteral("TomRel32"));
    application.setWindowIcon(QIcon(QStringLiteral(":/images/tomrel32.xpm")));

    // Created first, so it is the main window; the About box lives as long.
    const auto main_window = std::make_unique<tomrel32::Tf_main>();
    tomrel32::f_main = main_window.get();
    tomrel32::f_About = new tomrel32::Tf_About(main_window.get());

    main_window->show();
    return application.exec();
}
