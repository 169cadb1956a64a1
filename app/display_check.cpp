/*
 * Decides from three environment variables whether a window can open, through which platform, and
 * whether an X server really answers. The platform list in QT_QPA_PLATFORM, when set, takes
 * precedence, and its first usable entry settles both has_display() and opens_through_x11().
 * display_answers() builds on the latter and makes a real connection only for X11. On Windows and
 * macOS the answers are fixed.
 */
#include "display_check.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <xcb/xcb.h>
#endif

namespace tomrel32 {
namespace {

// A variable set to an empty string counts as unset, so callers need to test only has_value().
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

#if !defined(_WIN32) && !defined(__APPLE__)
// Whether one entry of QT_QPA_PLATFORM ("name" or "name:options") can open a
// window in this environment.
bool platform_can_open(std::string_view entry, const DisplayEnvironment& environment)
{
    // Without a ':' find() gives npos and substr() keeps the whole entry.
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name == "xcb")
        return environment.display.has_value();
    // The prefix also covers variants such as "wayland-egl".
    if (name.starts_with("wayland"))
        return environment.wayland_display.has_value();
    return !name.empty();
}

// The name of the first platform of QT_QPA_PLATFORM's list that can open a
// window here: Qt tries them in order, separated by ';'. Nothing when none
// can.
std::optional<std::string_view> first_platform_that_opens(std::string_view list, const DisplayEnvironment& environment)
{
    // With "wayland;xcb" and only DISPLAY set, the first entry is passed over and "xcb" is
    // returned. The result is a view into list, so the string behind it must outlive it.
    for (;;) {
        const std::size_t end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        if (platform_can_open(entry, environment))
            return entry.substr(0, entry.find(':'));
        if (end == std::string_view::npos)
            return std::nullopt;
        list.remove_prefix(end + 1);
    }
}
#endif

} // namespace

DisplayEnvironment current_display_environment()
{
    return {variable("DISPLAY"), variable("WAYLAND_DISPLAY"), variable("QT_QPA_PLATFORM")};
}

bool has_display(const DisplayEnvironment& environment)
{
#if defined(_WIN32) || defined(__APPLE__)
    // The desktop is always there.
    (void)environment;
    return true;
#else
    if (!environment.qpa_platform)
        return environment.display || environment.wayland_display;
    return first_platform_that_opens(*environment.qpa_platform, environment).has_value();
#endif
}

bool opens_through_x11(const DisplayEnvironment& environment)
{
#if defined(_WIN32) || defined(__APPLE__)
    (void)environment;
    return false;
#else
    // With both variables set, Wayland is taken to come first, so this is false.
    if (!environment.qpa_platform)
        return environment.display && !environment.wayland_display;
    // An empty optional compares unequal to "xcb", so a list with no usable platform gives false.
    return first_platform_that_opens(*environment.qpa_platform, environment) == "xcb";
#endif
}

bool display_answers(const DisplayEnvironment& environment)
{
#if defined(_WIN32) || defined(__APPLE__)
    (void)environment;
    return true;
#else
    if (!opens_through_x11(environment))
        return true;
    // The connection Qt would make, made and given up again.
    xcb_connection_t* const connection = xcb_connect(environment.display->c_str(), nullptr);
    // xcb_connect() returns an object even on failure, so the error is asked for separately and
    // the object is released either way.
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
#endif
}

int report_unreachable_display(const std::string& display)
{
    std::fprintf(stderr,
                 "tomrel32: ウィンドウを開くにはディスプレイが必要です"
                 "（DISPLAY の %s に接続できません）\n",
                 display.c_str());
    return 1;
}

int report_no_display()
{
    std::fputs("tomrel32: ウィンドウを開くにはディスプレイが必要です"
               "（DISPLAY も WAYLAND_DISPLAY も設定されていません）\n",
               stderr);
    return 1;
}

} // namespace tomrel32
