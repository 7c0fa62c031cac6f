#pragma once

#include <cstddef>
#include <cstdint>

struct libdeflate_decompressor;

// Whole-buffer raw-DEFLATE inflation with libdeflate (about twice as fast as zlib on our batches
// and bodies), used only where its answer is the one zlib gives: the same bytes, and a refusal
// wherever zlib refuses. libdeflate is laxer than zlib about malformed Huffman codes (it accepts
// literal/length symbols 286 and 287, distance symbols 30 and 31, more than 286 or 30 code lengths,
// incomplete codes of one length-1 codeword, an empty distance code), so it is used for a stream
// only when the stream is one final block with dynamic Huffman codes that are complete and within
// those counts; for such a block both decoders read every symbol alike. Anything else, and every
// stream libdeflate refuses, is left to zlib, which gives the exact result and the exact refusal.
//
// Without libdeflate (a build that did not find it) every stream is left to zlib.
class WholeInflater {
public:
    enum class Result {
        Inflated,  // the stream ended within `capacity`: *produced bytes written (what zlib gives)
        UseZlib,   // not for libdeflate: inflate with zlib (`out` untouched)
        Refused,   // libdeflate refused it: inflate with zlib (up to `capacity` bytes of `out` written)
    };

    WholeInflater() = default;
    ~WholeInflater();
    WholeInflater(const WholeInflater&) = delete;
    WholeInflater& operator=(const WholeInflater&) = delete;

    Result Inflate(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t* produced);

    // Whether this build has libdeflate.
    static bool Available();
    // Whether `in` is one final block with dynamic Huffman codes that zlib accepts and that leave
    // libdeflate no laxer reading of it (see above). Reads the block's header only.
    static bool SingleStrictBlock(const uint8_t* in, size_t length);

private:
    libdeflate_decompressor* m_pDecompressor = nullptr;  // made on first use
};
