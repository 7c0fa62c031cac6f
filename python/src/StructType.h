#pragma once

// Python classes for the public structs: one class per struct, members as attributes.
//
// A struct object either owns a copy of its struct or, while a callback runs, views the library's
// struct without copying it. After the callback the view is either recycled (nobody kept it) or
// turned into an owned copy (the application kept a reference), so a struct handed to a callback
// stays valid afterwards. Writing to a view copies it first: the library's struct is never changed
// from Python. Every access happens with the interpreter lock held.
#include "PythonCompat.h"

#include <cstddef>
#include <cstdint>

namespace QuintaraPython {

enum class MemberKind : uint8_t { Text, Char, Int, Int64, Double, TextArray };

// The kind of a member, from its declared type. A type without a specialisation here does not
// compile: a new member type in a header needs a decision here first.
template <class M>
struct KindOf;
template <size_t N>
struct KindOf<char[N]> {
    static constexpr MemberKind kKind = MemberKind::Text;
    static constexpr size_t kRows = 1;
    static constexpr size_t kSize = N;
};
template <size_t R, size_t N>
struct KindOf<char[R][N]> {
    static constexpr MemberKind kKind = MemberKind::TextArray;
    static constexpr size_t kRows = R;
    static constexpr size_t kSize = N;
};
template <>
struct KindOf<char> {
    static constexpr MemberKind kKind = MemberKind::Char;
    static constexpr size_t kRows = 1;
    static constexpr size_t kSize = 1;
};
template <>
struct KindOf<int> {
    static constexpr MemberKind kKind = MemberKind::Int;
    static constexpr size_t kRows = 1;
    static constexpr size_t kSize = sizeof(int);
};
template <>
struct KindOf<long long> {
    static constexpr MemberKind kKind = MemberKind::Int64;
    static constexpr size_t kRows = 1;
    static constexpr size_t kSize = sizeof(long long);
};
template <>
struct KindOf<double> {
    static constexpr MemberKind kKind = MemberKind::Double;
    static constexpr size_t kRows = 1;
    static constexpr size_t kSize = sizeof(double);
};

constexpr size_t kNoCountMember = SIZE_MAX;

// One member: name, place and kind. For a text array, `countOffset` names the int member that
// assigning the array from Python sets to the number of entries given (kNoCountMember: none).
struct MemberSpec {
    const char* name;
    size_t offset;
    MemberKind kind;
    size_t rows;
    size_t size;
    size_t countOffset;
};

struct StructSpec {
    const char* name;
    const char* doc;
    size_t size;
    const MemberSpec* members;
    size_t count;
};

// Maps a struct type to its index in the generated table.
template <class T>
struct StructOf;

#define QP_MEMBER(T, m, count)                                                                              \
    ::QuintaraPython::MemberSpec {                                                                          \
        #m, offsetof(T, m), ::QuintaraPython::KindOf<decltype(T::m)>::kKind,                                \
            ::QuintaraPython::KindOf<decltype(T::m)>::kRows, ::QuintaraPython::KindOf<decltype(T::m)>::kSize, \
            count                                                                                           \
    }

// Creates the classes of `specs` (module `moduleName`), adds them to `module` and remembers them
// by index. False with a Python error set on failure.
bool DefineStructTypes(PyObject* module, const char* moduleName, const StructSpec* specs, size_t count);

// The class of struct `index`.
PyTypeObject* StructType(size_t index);

// The struct inside `object` when it is an instance of class `index`; otherwise null with
// TypeError set. `forWriting` first turns a view into an owned copy.
void* StructData(PyObject* object, size_t index, bool forWriting);

// A new object of class `index` that owns a copy of `data`.
PyObject* NewStructCopy(size_t index, const void* data);

// Callback views. TakeView returns `cached` (or a new view when it is null) viewing `data` and
// empties `cached`; ReturnView puts the view back into `cached` when only the caller holds it, and
// otherwise gives the holders their own copy and drops the caller's reference.
PyObject* TakeView(PyObject*& cached, size_t index, void* data);
void ReturnView(PyObject*& cached, PyObject* view);

}  // namespace QuintaraPython
