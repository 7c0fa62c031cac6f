// Whole-buffer inflation (libdeflate, where it gives zlib's result) against zlib as the oracle: for
// any input, the batch entry and the body entry inflate to zlib's bytes or refuse where zlib
// refuses, at the 64 KiB batch room and at smaller rooms. The first byte picks the room; the rest
// is the raw DEFLATE stream.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "secure/BodyCodec.h"
#include "secure/DecompressTool.h"
#include "secure/WholeInflater.h"

namespace {

// zlib alone: true when the stream ends within `room` bytes.
bool Oracle(const uint8_t* in, size_t length, size_t room, std::vector<uint8_t>& out) {
    out.assign(room, 0);
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = static_cast<uInt>(length);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_FINISH);
    out.resize(room - zs.avail_out);
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t room = (data[0] & 1) != 0 ? DecompressTool::kAreaSize : 1 + (data[0] >> 1) * 97u;
    const uint8_t* in = data + 1;
    const size_t length = size - 1;

    std::vector<uint8_t> expected;
    const bool ok = Oracle(in, length, room, expected);

    static DecompressTool tool;
    std::vector<uint8_t> out(room + 1);
    size_t produced = 0;
    const bool batch = tool.InflateBatch(in, length, out.data(), room, &produced);
    FUZZ_EXPECT(batch == ok);
    if (batch) FUZZ_EXPECT(produced == expected.size() && std::memcmp(out.data(), expected.data(), produced) == 0);

    // A body is offered one byte less than its buffer (room + 1 here), for its NUL.
    const bool body = BodyCodec::InflateRaw(in, length, out.data(), room + 1, &produced);
    FUZZ_EXPECT(body == ok);
    if (body) {
        FUZZ_EXPECT(produced == expected.size() && std::memcmp(out.data(), expected.data(), produced) == 0);
        FUZZ_EXPECT(out[produced] == 0);
    }

    // libdeflate's own answer, where the library takes it, is zlib's.
    static WholeInflater whole;
    if (whole.Inflate(in, length, out.data(), room, &produced) == WholeInflater::Result::Inflated)
        FUZZ_EXPECT(ok && produced == expected.size() && std::memcmp(out.data(), expected.data(), produced) == 0);
    return 0;
}
