#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where the separators of a quote record lie: one pass over the record finds its end (its first NUL,
// or its size) and the offsets of its separators, a block of bytes at a time. Two paths give the
// same result: 16 bytes at a time (SSE2, every x86-64 processor; the reference) and 32 bytes at a
// time (AVX2, used when the processor has it, chosen at run time). Both read the record's own
// bytes only, never one past its end.
namespace QuoteSeparators {

// Entries a caller gives beyond the separators it wants: separators are stored a whole block at a
// time while fewer than wanted are stored.
constexpr size_t kSpare = 32;

struct Found {
    size_t count = 0;   // separators before the end (all of them, also those not stored)
    size_t length = 0;  // the record up to its first NUL
    size_t last = 0;    // offset of the last of them (when count > 0)
};

// Stores the offsets of the first `wanted` separators (and possibly a few more) in out[], which has
// room for wanted + kSpare entries.
using Finder = Found (*)(std::string_view text, char sep, uint32_t* out, size_t wanted);

Found Find16(std::string_view text, char sep, uint32_t* out, size_t wanted);
// Only on a processor with AVX2 (Avx2Available).
Found Find32(std::string_view text, char sep, uint32_t* out, size_t wanted);

bool Avx2Available();
// Find32 where the processor has AVX2, Find16 elsewhere.
Finder Best();

}  // namespace QuoteSeparators
