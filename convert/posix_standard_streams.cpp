#include "standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_layer.h"

namespace tomrel32 {

bool open_standard_streams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is fd itself: the ones below are open by now.
        // An output stream gets the root folder, read-only: a write to it
        // fails (EBADF), and so does opening it again for writing through
        // /dev/stdout (EISDIR), where the null device would take both.
        const int stand_in =
            fd == STDIN_FILENO ? ::open("/dev/null", O_RDONLY) : ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (stand_in != fd) {
            if (stand_in >= 0)
                ::close(stand_in);
            return false;
        }
    }
    return true;
}

bool standard_error_is_file(const std::string& path)
{
    struct stat error_file {};
    struct stat named_file {};
    return ::fstat(STDERR_FILENO, &error_file) == 0 && ::stat(path.c_str(), &named_file) == 0 &&
           FileIdentity{error_file.st_dev, error_file.st_ino} == FileIdentity{named_file.st_dev, named_file.st_ino};
}

} // namespace tomrel32
