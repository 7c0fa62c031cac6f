/*
 * Serves the real clock, free space and random bytes behind Platform's virtual methods; Real()
 * hands out one shared instance.
 */
#include "foundation/Platform.h"

#include <openssl/rand.h>
#include <sys/statvfs.h>

#include <ctime>

int64_t Platform::NowUs() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t Platform::FreeSpace(int file) const {
    struct statvfs fs {};
    if (::fstatvfs(file, &fs) != 0) return -1;
    // Free blocks for unprivileged writers times the fragment size gives bytes.
    return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

bool Platform::RandomBytes(uint8_t* out, size_t n) const {
    // RAND_bytes takes an int count, so requests above INT32_MAX are refused.
    return n <= static_cast<size_t>(INT32_MAX) && RAND_bytes(out, static_cast<int>(n)) == 1;
}

const Platform& Platform::Real() {
    static const Platform platform;
    return platform;
}
