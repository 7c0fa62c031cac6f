/*
 * Turns received bodies into text. Decode passes a plain body through, or Base64-decodes a
 * compressed one in place and inflates it with InflateRaw. InflateRaw tries the whole-buffer
 * inflater first and falls back to a per-thread zlib stream. DeflateRaw produces the same format
 * from the sending side.
 */
#include "secure/BodyCodec.h"

#include <zlib.h>

#include "foundation/HP.h"
#include "secure/RawInflater.h"
#include "secure/WholeInflater.h"

namespace BodyCodec {

bool DeflateRaw(std::string_view data, int level, std::string& out) {
    out.clear();
    // zlib counts bytes in 32-bit fields, so larger input is refused rather than cut.
    if (data.size() > UINT32_MAX) return false;
    z_stream zs{};
    // Window bits of -15 select a raw stream with no header or checksum, which is the format
    // InflateRaw reads.
    if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound plus slack lets a single Z_FINISH call complete; a stream that still does not
    // end clears `out` and returns false.
    out.resize(deflateBound(&zs, static_cast<uLong>(data.size())) + 16);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc == Z_STREAM_END) return true;
    out.clear();
    return false;
}

bool InflateRaw(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t* outLength) {
    *outLength = 0;
    // One byte is kept for the NUL. With capacity 4096, at most 4095 bytes are inflated and the
    // NUL lands at out[4095] at most. A capacity of 0 is refused.
    if (capacity < 1 || length > UINT32_MAX || capacity - 1 > UINT32_MAX) return false;
    // libdeflate where it gives zlib's exact result (see WholeInflater), zlib otherwise.
    thread_local WholeInflater whole;
    size_t fast = 0;
    if (whole.Inflate(in, length, out, capacity - 1, &fast) == WholeInflater::Result::Inflated) {
        out[fast] = '\0';
        *outLength = fast;
        return true;
    }
    // The receive thread's inflate state, reset for each body rather than made and freed.
    thread_local RawInflater inflater;
    z_stream* zs = inflater.Begin();
    if (zs == nullptr) return false;
    zs->next_in = const_cast<Bytef*>(in);
    zs->avail_in = static_cast<uInt>(length);
    zs->next_out = out;
    zs->avail_out = static_cast<uInt>(capacity - 1);
    // A single call gets all the room: output that does not fit leaves the stream unended, and the
    // call fails rather than truncating.
    const int rc = inflate(zs, Z_FINISH);
    const size_t produced = (capacity - 1) - zs->avail_out;
    if (rc != Z_STREAM_END) return false;
    out[produced] = '\0';
    *outLength = produced;
    return true;
}

bool DecodeAndInflate(uint8_t* body, size_t length, uint8_t* out, size_t capacity, size_t* outLength) {
    *outLength = 0;
    // Decoding into the same buffer works because every 4 Base64 characters yield at most 3 bytes;
    // afterwards `body` no longer holds its Base64.
    const int64_t decoded = HP::DecodeBase64To(body, length, body);
    if (decoded < 0) return false;
    return InflateRaw(body, static_cast<size_t>(decoded), out, capacity, outLength);
}

BodyText Decode(CDynBuffer& body, CDynBuffer& unzip, bool compressed) {
    BodyText result;
    if (!compressed) {
        result.text = body.View();
        return result;
    }
    if (body.Length() == 0) {
        result.errorCode = 90004;
        result.errorText = "Compress body is empty";
        return result;
    }
    size_t produced = 0;
    if (unzip.Capacity() == 0 || !DecodeAndInflate(body.Data(), static_cast<size_t>(body.Length()), unzip.Data(),
                                                   static_cast<size_t>(unzip.Capacity()), &produced)) {
        unzip.SetLength(0);
        result.errorCode = 90002;
        result.errorText = "Decompress fails";
        return result;
    }
    unzip.SetLength(static_cast<int64_t>(produced));
    // The returned text views `unzip`, so it stays valid only until `unzip` is next written.
    result.text = unzip.View();
    return result;
}

}  // namespace BodyCodec
