#pragma once
// The application object: Japanese user interface, help file and help
// command, and the one place where an error that escapes a handler is shown.

#include <QApplication>
#include <QString>
#include <QTranslator>

#include <exception>
#include <memory>
#include <utility>

namespace tomrel32 {

class HelpWindow;

class Application : public QApplication {
    Q_OBJECT
public:
    // Loads Qt's Japanese texts, takes the user's locale for the C library
    // (the converter reads its decimal separator there) and maps the Japanese
    // font names onto installed faces.
    Application(int& argc, char** argv);
    ~Application() override;

    // The help file, by name; only its base name matters when looking for it.
    void set_help_file(const QString& name) { help_file_ = name; }
    QString help_file() const { return help_file_; }
    // Shows the contents of the help file; an error box says when there is none.
    void show_help_contents();

    // Delivers an event; an exception a handler throws ends in the error box
    // instead of crossing Qt's event loop.
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for an exception that reached the application;
    // when not even the box can be made, ends as end_for_lack_of_memory().
    static void handle_exception(const std::exception_ptr& error) noexcept;

    // Runs a command handler; an exception it throws goes to handle_exception()
    // right here, so it never unwinds through Qt's own code on its way.
    template <typename Handler>
    static void run_guarded(Handler&& handler) noexcept
    {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            handle_exception(std::current_exception());
        }
    }

private:
    QTranslator qt_texts_;
    QString help_file_;
    std::unique_ptr<HelpWindow> help_window_;
};

// Ends the window program where memory ran out and nothing can be shown (in
// start-up, or making the error box itself): one line on standard error,
// made without allocating, and exit status 4, as the command line's file
// errors.
[[noreturn]] void end_for_lack_of_memory() noexcept;

} // namespace tomrel32
