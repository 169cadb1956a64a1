#include "display_check.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tomrel32 {
namespace {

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
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name == "xcb")
        return environment.display.has_value();
    if (name.starts_with("wayland"))
        return environment.wayland_display.has_value();
    return !name.empty();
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
    // Qt tries the platforms of the list in order, separated by ';'.
    std::string_view list = *environment.qpa_platform;
    for (;;) {
        const std::size_t end = list.find(';');
        if (platform_can_open(list.substr(0, end), environment))
            return true;
        if (end == std::string_view::npos)
            return false;
        list.remove_prefix(end + 1);
    }
#endif
}

int report_no_display()
{
    std::fputs("tomrel32: ウィンドウを開くにはディスプレイが必要です"
               "（DISPLAY も WAYLAND_DISPLAY も設定されていません）\n",
               stderr);
    return 1;
}

} // namespace tomrel32
