// A shared library, preloaded into a program under test (LD_PRELOAD), that
// makes one of its allocations fail: every malloc-family call of the program,
// of the C++ library (operator new) and of the C library (thread starts,
// stdio, locales) is counted, and the one numbered TOMREL32_FAIL_ALLOCATION
// (from 1) returns null with errno ENOMEM; with TOMREL32_FAIL_LATER_ALLOCATIONS
// set to 1, every later one fails too, as when memory stays gone. Without
// TOMREL32_FAIL_ALLOCATION, or with 0, nothing fails. When the program exits
// normally, the file named by
// TOMREL32_ALLOCATION_REPORT receives "COUNT FAILED": how many allocations it
// made and whether the chosen one was among them (1) or not (0).
//
// glibc's own allocator does the work through its __libc_ entry points, so no
// symbol needs looking up (dlsym may itself allocate).

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

std::atomic<unsigned long> allocations{0};
std::atomic<unsigned long> chosen{0}; // 0: none
std::atomic<bool> later_too{false};
std::atomic<bool> failed{false};
std::atomic<bool> configured{false};

// getenv allocates nothing, and the environment is in place before the first
// library initialiser runs.
void configure()
{
    if (configured.load(std::memory_order_acquire))
        return;
    const char* number = std::getenv("TOMREL32_FAIL_ALLOCATION");
    chosen.store(number != nullptr ? std::strtoul(number, nullptr, 10) : 0);
    const char* later = std::getenv("TOMREL32_FAIL_LATER_ALLOCATIONS");
    later_too.store(later != nullptr && std::strcmp(later, "1") == 0);
    configured.store(true, std::memory_order_release);
}

// True when this allocation is to fail.
bool fails()
{
    configure();
    const unsigned long n = allocations.fetch_add(1) + 1;
    const unsigned long first = chosen.load();
    if (first == 0 || n < first || (n > first && !later_too.load()))
        return false;
    if (n == first)
        failed.store(true);
    errno = ENOMEM;
    return true;
}

// Written with write(2): the C library may be past using its streams here.
__attribute__((destructor)) void report()
{
    const char* path = std::getenv("TOMREL32_ALLOCATION_REPORT");
    if (path == nullptr)
        return;
    char line[64];
    const int size = std::snprintf(line, sizeof line, "%lu %d\n", allocations.load(), failed.load() ? 1 : 0);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    if (::write(fd, line, static_cast<std::size_t>(size)) != size)
        std::perror(path);
    ::close(fd);
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept { return fails() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) noexcept { return fails() ? nullptr : __libc_calloc(count, size); }

void* realloc(void* block, std::size_t size) noexcept { return fails() ? nullptr : __libc_realloc(block, size); }

void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept
{
    std::size_t total;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    return fails() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* result = memalign(alignment, size);
    if (result == nullptr)
        return ENOMEM;
    *block = result;
    return 0;
}

void* valloc(std::size_t size) noexcept { return fails() ? nullptr : __libc_valloc(size); }

void* pvalloc(std::size_t size) noexcept { return fails() ? nullptr : __libc_pvalloc(size); }

} // extern "C"
