#pragma once
// Whether the window has a display to open on. Qt's X11 and Wayland
// platforms end the program with an abort and lines of plugin text when
// their display is missing, so the program looks first and says so itself.

#include <optional>
#include <string>

namespace tomrel32 {

// The environment variables that decide where Qt opens its windows; an unset
// variable is nullopt.
struct DisplayEnvironment {
    std::optional<std::string> display;         // DISPLAY: an X11 server
    std::optional<std::string> wayland_display; // WAYLAND_DISPLAY: a Wayland compositor
    std::optional<std::string> qpa_platform;    // QT_QPA_PLATFORM: Qt's platform list
};

// The variables as this process has them.
DisplayEnvironment current_display_environment();

// False when the platforms Qt would try all need a display server that the
// environment does not name; platforms that need none (offscreen, minimal,
// vnc, eglfs, linuxfb, ...) always count as a display.
bool has_display(const DisplayEnvironment& environment);

// Whether Qt would open the window through X11 (its xcb platform): the
// first platform of QT_QPA_PLATFORM that can open is xcb, or, without that
// variable, DISPLAY is set and WAYLAND_DISPLAY is not.
bool opens_through_x11(const DisplayEnvironment& environment);

// Whether the window's display answers. Qt's xcb platform aborts when the X
// server that DISPLAY names cannot be reached (a DISPLAY left over from an
// ssh session or a desktop logged out of), so that one is tried first;
// other platforms are taken at their word.
bool display_answers(const DisplayEnvironment& environment);

// Writes the one line that says the window needs a display to standard error
// and returns the exit status that goes with it (1).
int report_no_display();
// The same for a display that is named but does not answer.
int report_unreachable_display(const std::string& display);

} // namespace tomrel32
