#pragma once

#include <cstddef>

// One row of a kind's dispatch table: a known command code and the handler of the messages whose
// code selects it (CommandMatches; the first such row in table order wins). Each kind defines its
// table as `static constexpr CommandRow<Kind> kCommands[] = {...}`, sized by the compiler, followed by
// static_assert(EveryRowHasACode(Kind::kCommands)). A row without a handler does not compile.
template <class TApi>
struct CommandRow {
    using Handler = void (TApi::*)();

    constexpr CommandRow(const char* rowCode, Handler rowHandler) : code(rowCode), handler(rowHandler) {}
    CommandRow(const char*, std::nullptr_t) = delete;

    const char* code;
    Handler handler;
};

// Whether every row names a code (not null, not empty).
template <class TApi, size_t K>
constexpr bool EveryRowHasACode(const CommandRow<TApi> (&table)[K]) {
    for (const CommandRow<TApi>& row : table)
        if (row.code == nullptr || row.code[0] == '\0') return false;
    return true;
}
