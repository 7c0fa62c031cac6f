#include "foundation/CDynBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

CDynBuffer::~CDynBuffer() {
    Destroy();
}

namespace {

// Large buffers (the receive, body and inflate buffers are megabytes) are mapped rather than
// allocated and zero-filled: a fresh anonymous mapping reads as zeros, and a page costs memory only
// once something is written into it. An idle object keeps only the pages it used resident. Under
// AddressSanitizer they come from the allocator, whose red zones guard their ends.
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kMapFrom = INT64_MAX;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int64_t kMapFrom = INT64_MAX;
#else
constexpr int64_t kMapFrom = 65536;
#endif
#else
constexpr int64_t kMapFrom = 65536;
#endif

}  // namespace

bool CDynBuffer::Allocate(int64_t capacity) {
    Destroy();
    if (capacity < 0) {
        return false;
    }
    if (capacity == 0) {
        return true;
    }
    if (capacity >= kMapFrom) {
        void* p = ::mmap(nullptr, static_cast<size_t>(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                         -1, 0);
        if (p == MAP_FAILED) return false;
        m_pData = static_cast<uint8_t*>(p);
        m_bMapped = true;
    } else {
        m_pData = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity), 1));
        if (m_pData == nullptr) {
            return false;
        }
    }
    m_lCapacity = capacity;
    return true;
}

void CDynBuffer::Destroy() {
    if (!m_bExternal && m_pData != nullptr) {
        if (m_bMapped) {
            ::munmap(m_pData, static_cast<size_t>(m_lCapacity));
        } else {
            std::free(m_pData);
        }
    }
    m_pData = nullptr;
    m_lCapacity = 0;
    m_lLength = 0;
    m_bExternal = false;
    m_bMapped = false;
}

void CDynBuffer::SetLength(int64_t length) {
    if (length < 0) {
        length = 0;
    } else if (length > m_lCapacity) {
        length = m_lCapacity;
    }
    m_lLength = length;
}

int64_t CDynBuffer::Append(const void* data, int64_t length) {
    if (data == nullptr || length <= 0 || m_pData == nullptr) {
        return 0;
    }
    int64_t count = length < Free() ? length : Free();
    if (count <= 0) {
        return 0;
    }
    // memmove: the source may lie inside this buffer (Assign of a part of its own contents).
    std::memmove(m_pData + m_lLength, data, static_cast<size_t>(count));
    m_lLength += count;
    return count;
}

int64_t CDynBuffer::Assign(const void* data, int64_t length) {
    m_lLength = 0;
    return Append(data, length);
}

void CDynBuffer::Consume(int64_t count) {
    if (count <= 0) {
        return;
    }
    if (count >= m_lLength) {
        m_lLength = 0;
        return;
    }
    std::memmove(m_pData, m_pData + count, static_cast<size_t>(m_lLength - count));
    m_lLength -= count;
}
