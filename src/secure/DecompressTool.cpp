/*
 * Inflates a compressed batch into a caller buffer: the whole-stream inflater goes first, and zlib
 * streams the input through the fixed window when it declines or refuses. m_nAreaUsed marks how
 * much of the window was written, so only that part is cleared before the next batch, and *written
 * bounds what reached the caller's buffer.
 */
#include "secure/DecompressTool.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

bool DecompressTool::InflateBatch(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t* outLength,
                                  size_t* written) {
    *outLength = 0;
    if (written != nullptr) *written = 0;
    size_t whole = 0;
    const WholeInflater::Result fast = m_whole.Inflate(in, length, out, capacity, &whole);
    if (fast == WholeInflater::Result::Inflated) {
        *outLength = whole;
        if (written != nullptr) *written = whole;
        return true;
    }
    // libdeflate may have written anywhere in `out` before it refused.
    const size_t dirty = fast == WholeInflater::Result::Refused ? capacity : 0;
    if (written != nullptr) *written = dirty;
    // Clears what the last zlib batch left in the window.
    std::memset(m_szArea, 0, m_nAreaUsed);
    m_nAreaUsed = 0;
    z_stream* zs = m_inflater.Begin();
    if (zs == nullptr) return false;
    bool ok = true;
    int rc = Z_OK;
    size_t total = 0;
    size_t offset = 0;
    // Input goes in pieces of at most kAreaSize: 150000 input bytes go in as 65536, 65536 and
    // 18928. The loop ends at Z_STREAM_END, leaving any trailing input unread.
    while (ok && offset < length && rc != Z_STREAM_END) {
        const size_t piece = length - offset < kAreaSize ? length - offset : kAreaSize;
        zs->next_in = const_cast<Bytef*>(in + offset);
        zs->avail_in = static_cast<uInt>(piece);
        offset += piece;
        // Drains while inflate fills the whole window, since more output may remain for this
        // piece.
        do {
            zs->next_out = m_szArea;
            zs->avail_out = static_cast<uInt>(kAreaSize);
            rc = inflate(zs, Z_NO_FLUSH);
            // Whatever inflate wrote into the window, also on failure, is cleared before the next batch.
            const size_t produced = kAreaSize - zs->avail_out;
            if (produced > m_nAreaUsed) m_nAreaUsed = produced;
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR) {
                std::fputs("data err!\n", stdout);
                ok = false;
                break;
            }
            if (rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            // Compared by subtraction so it cannot overflow; total never passes capacity.
            if (produced > capacity - total) {
                std::fputs("out of memory!\n", stdout);
                ok = false;
                break;
            }
            std::memcpy(out + total, m_szArea, produced);
            total += produced;
            if (written != nullptr && total > *written) *written = total;
            if (rc == Z_BUF_ERROR) break;  // no progress possible with this piece
        } while (zs->avail_out == 0 && rc != Z_STREAM_END);
    }
    if (!ok) std::fflush(stdout);
    // Input used up before Z_STREAM_END means a truncated stream: false, with *outLength left 0.
    if (!ok || rc != Z_STREAM_END) return false;
    *outLength = total;
    return true;
}

// Reads the file whole (empty if it cannot be opened) and inflates it into a window-sized buffer,
// ignoring the result.
void testClassDecompress() {
    FILE* file = std::fopen("./compress2Data.txt", "rb");
    std::vector<uint8_t> data;
    if (file != nullptr) {
        uint8_t piece[2048];
        size_t n;
        while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) data.insert(data.end(), piece, piece + n);
        std::fclose(file);
    }
    std::printf("count= %zu\n", data.size());
    std::fflush(stdout);
    std::vector<uint8_t> out(DecompressTool::kAreaSize);
    DecompressTool tool;
    size_t produced = 0;
    tool.InflateBatch(data.data(), data.size(), out.data(), out.size(), &produced);
}
