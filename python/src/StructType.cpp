/*
 * Defines one Python class per StructSpec, whose members are getset descriptors that turn the
 * bytes at each member's offset into Python values and back. An instance either owns a zeroed
 * buffer or is a view: its data pointer is set by TakeView to memory it does not own, and it shows
 * that memory until it is detached. A write, StructData for writing, or ReturnView with other
 * references still alive gives it its own copy first (Detach). DefineStructTypes must run before
 * anything else here, since every other function looks up the tables it fills, by index or by
 * class. A view object is kept in a cache slot of the caller's between callbacks when nothing else
 * holds it.
 */
#include "StructType.h"

#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuintaraPython {

namespace {

// Every registered class has tp_basicsize sizeof(StructObject), so any instance can be cast to
// this. All reads and writes go through m_pData; Dealloc frees only m_pOwned.
struct StructObject {
    PyObject_HEAD
    char* m_pData;   // the struct: m_pOwned, or the library's struct while a callback views it
    char* m_pOwned;  // own storage, allocated on construction or on the first copy of a view
    size_t m_nIndex;
};

// Registered classes, by index and by class (the tables live as long as the process).
std::vector<PyTypeObject*> g_types;
// Parallel to g_types: entry i of both describes the same class, and i is the index stored in each
// object.
std::vector<const StructSpec*> g_specs;
// The inverse of g_types, used by New to find the index of the class being called.
std::unordered_map<PyTypeObject*, size_t> g_indexOfType;
// Zeros, at least as large as the largest struct: what a view shows when copying it failed.
const char* g_zeros = nullptr;

StructObject* As(PyObject* self) {
    return reinterpret_cast<StructObject*>(self);
}

const StructSpec& SpecOf(const StructObject* o) {
    return *g_specs[o->m_nIndex];
}

// An owned object keeps both pointers equal. A view reused after an earlier Detach points at new
// data while its old buffer is still in m_pOwned, and Detach then reuses that buffer.
bool IsView(const StructObject* o) {
    return o->m_pData != o->m_pOwned;
}

// Gives a view its own copy of the struct it shows. On an allocation failure the view shows zeros
// (never the library's struct after the callback) and MemoryError is set.
bool Detach(StructObject* o) {
    // The size comes from the object's spec, so the copy covers the whole struct.
    const size_t size = SpecOf(o).size;
    if (o->m_pOwned == nullptr) {
        o->m_pOwned = static_cast<char*>(PyMem_Malloc(size));
        if (o->m_pOwned == nullptr) {
            // With m_pOwned still null the object stays a view of g_zeros, so a later write tries
            // the allocation again and copies zeros.
            o->m_pData = const_cast<char*>(g_zeros);
            PyErr_NoMemory();
            return false;
        }
    }
    // Copies whatever the object shows now: the library's struct for a live view.
    std::memcpy(o->m_pOwned, o->m_pData, size);
    o->m_pData = o->m_pOwned;
    return true;
}

PyObject* Allocate(size_t index) {
    PyTypeObject* type = g_types[index];
    // A class made by PyType_FromSpec is a heap type, so each instance holds a reference to it,
    // which Dealloc gives back.
    PyObject* self = type->tp_alloc(type, 0);
    if (self == nullptr) return nullptr;
    StructObject* o = As(self);
    // The caller must set m_pData (TakeView does) before any member is read.
    o->m_pData = nullptr;
    o->m_pOwned = nullptr;
    o->m_nIndex = index;
    return self;
}

PyObject* AllocateOwned(size_t index) {
    PyObject* self = Allocate(index);
    if (self == nullptr) return nullptr;
    StructObject* o = As(self);
    // Calloc, so every member of a new object reads as 0, 0.0, '' or an empty list.
    o->m_pOwned = static_cast<char*>(PyMem_Calloc(1, g_specs[index]->size));
    if (o->m_pOwned == nullptr) {
        // Dealloc runs here with m_pOwned null, which PyMem_Free accepts.
        Py_DECREF(self);
        return PyErr_NoMemory();
    }
    o->m_pData = o->m_pOwned;
    return self;
}

// ---- member values ----

PyObject* DecodeText(const char* text, size_t size) {
    // strnlen stops at the field's end, so text filling the whole field without a NUL is not read
    // past it. Bytes that are not valid UTF-8 become U+FFFD.
    return PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(strnlen(text, size)), "replace");
}

// Values are copied out with memcpy, so a member offset need not be aligned for its type.
PyObject* ReadMember(const char* base, const MemberSpec& m) {
    const char* p = base + m.offset;
    switch (m.kind) {
        case MemberKind::Text:
            return DecodeText(p, m.size);
        case MemberKind::Char: {
            const auto c = static_cast<unsigned char>(*p);
            // A NUL byte reads as '', the value that WriteMember turns back into a NUL.
            if (c == 0) return PyUnicode_New(0, 0);
            // Only ASCII can be written back, so a byte of 0x80 or more shows as U+FFFD.
            return PyUnicode_FromOrdinal(c < 0x80 ? c : 0xFFFD);
        }
        case MemberKind::Int: {
            int v;
            std::memcpy(&v, p, sizeof v);
            return PyLong_FromLong(v);
        }
        case MemberKind::Int64: {
            long long v;
            std::memcpy(&v, p, sizeof v);
            return PyLong_FromLongLong(v);
        }
        case MemberKind::Double: {
            double v;
            std::memcpy(&v, p, sizeof v);
            return PyFloat_FromDouble(v);
        }
        case MemberKind::TextArray: {
            // Rows are m.size bytes each. Trailing rows that start with NUL are dropped, and empty
            // rows between used ones stay: rows "a", "", "b", "" with four rows read as ['a', '',
            // 'b'].
            size_t used = m.rows;
            while (used > 0 && p[(used - 1) * m.size] == '\0') --used;
            PyObject* list = PyList_New(static_cast<Py_ssize_t>(used));
            if (list == nullptr) return nullptr;
            for (size_t i = 0; i < used; ++i) {
                PyObject* text = DecodeText(p + i * m.size, m.size);
                if (text == nullptr) {
                    Py_DECREF(list);
                    return nullptr;
                }
                // PyList_SET_ITEM takes over the reference to text.
                PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), text);
            }
            return list;
        }
    }
    // Reached only for a kind value outside the named cases.
    PyErr_SetString(PyExc_SystemError, "unknown member kind");
    return nullptr;
}

// The UTF-8 text of `value` for a text member (or entry `entry` of a text array, -1: none), checked
// to fit with its NUL: false with TypeError or ValueError set otherwise.
bool CheckText(const StructSpec& s, const MemberSpec& m, PyObject* value, Py_ssize_t entry, const char** text,
               Py_ssize_t* length) {
    // Names the field for messages, such as "Spec.Member", or "Spec.Member[2]" for entry 2 of a
    // text array.
    const std::string where =
        std::string(s.name) + "." + m.name + (entry >= 0 ? "[" + std::to_string(entry) + "]" : std::string());
    if (!PyUnicode_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s takes a str, not %s", where.c_str(), Py_TYPE(value)->tp_name);
        return false;
    }
    *text = PyUnicode_AsUTF8AndSize(value, length);  // UnicodeEncodeError (a ValueError) for lone surrogates
    if (*text == nullptr) return false;
    // An embedded NUL would cut the text short when it is read back.
    if (std::memchr(*text, '\0', static_cast<size_t>(*length)) != nullptr) {
        PyErr_Format(PyExc_ValueError, "%s: the text holds a NUL character", where.c_str());
        return false;
    }
    // The NUL needs one byte, so a 16-byte field takes at most 15 bytes of UTF-8: 16 bytes is
    // refused with "at most 15".
    if (static_cast<size_t>(*length) >= m.size) {
        PyErr_Format(PyExc_ValueError, "%s holds at most %zu bytes of UTF-8 text, got %zd", where.c_str(), m.size - 1,
                     *length);
        return false;
    }
    return true;
}

// Needs length < size, as CheckText ensures. The zero padding leaves no bytes of a longer earlier
// value behind.
void WriteText(char* to, size_t size, const char* text, Py_ssize_t length) {
    std::memcpy(to, text, static_cast<size_t>(length));
    std::memset(to + length, 0, size - static_cast<size_t>(length));
}

// Checks `value` for member `m` and writes it; nothing is written when the value is refused.
int WriteMember(StructObject* o, const MemberSpec& m, PyObject* value) {
    const StructSpec& s = SpecOf(o);
    // A null value means the attribute is being deleted.
    if (value == nullptr) {
        PyErr_Format(PyExc_TypeError, "%s.%s cannot be deleted", s.name, m.name);
        return -1;
    }
    switch (m.kind) {
        case MemberKind::Text: {
            const char* text;
            Py_ssize_t length;
            if (!CheckText(s, m, value, -1, &text, &length)) return -1;
            // The value is checked before Detach, so a refused value leaves a view as it was.
            if (IsView(o) && !Detach(o)) return -1;
            WriteText(o->m_pData + m.offset, m.size, text, length);
            return 0;
        }
        case MemberKind::Char: {
            if (!PyUnicode_Check(value)) {
                PyErr_Format(PyExc_TypeError, "%s.%s takes a str, not %s", s.name, m.name, Py_TYPE(value)->tp_name);
                return -1;
            }
            const Py_ssize_t length = PyUnicode_GetLength(value);
            // '' gives c = 0, which writes a NUL. 'é' (0xE9) has length 1 and is refused, as is
            // any string of two or more characters.
            const Py_UCS4 c = length == 1 ? PyUnicode_ReadChar(value, 0) : 0;
            if (length > 1 || c >= 0x80) {
                PyErr_Format(PyExc_ValueError, "%s.%s takes one ASCII character or ''", s.name, m.name);
                return -1;
            }
            if (IsView(o) && !Detach(o)) return -1;
            o->m_pData[m.offset] = static_cast<char>(c);
            return 0;
        }
        case MemberKind::Int:
        case MemberKind::Int64: {
            // Takes int, bool and anything with __index__.
            PyObject* number = PyNumber_Index(value);  // TypeError for float, str, ...
            if (number == nullptr) return -1;
            int overflow = 0;
            // On overflow past 64 bits, v is -1 with no error set, so the check below reports it
            // as ValueError rather than returning early.
            const long long v = PyLong_AsLongLongAndOverflow(number, &overflow);
            Py_DECREF(number);
            if (v == -1 && PyErr_Occurred()) return -1;
            const bool narrow = m.kind == MemberKind::Int;
            // For Int, 2**31 is refused with "from -2147483648 to 2147483647".
            if (overflow != 0 || (narrow && (v < INT32_MIN || v > INT32_MAX))) {
                PyErr_Format(PyExc_ValueError, "%s.%s takes an int from %lld to %lld", s.name, m.name,
                             narrow ? static_cast<long long>(INT32_MIN) : LLONG_MIN,
                             narrow ? static_cast<long long>(INT32_MAX) : LLONG_MAX);
                return -1;
            }
            if (IsView(o) && !Detach(o)) return -1;
            if (narrow) {
                const int i = static_cast<int>(v);
                std::memcpy(o->m_pData + m.offset, &i, sizeof i);
            } else {
                std::memcpy(o->m_pData + m.offset, &v, sizeof v);
            }
            return 0;
        }
        case MemberKind::Double: {
            // Refused explicitly so that the message names the member. Ints, and other objects
            // PyFloat_AsDouble accepts, are converted.
            if (PyUnicode_Check(value) || PyBytes_Check(value)) {
                PyErr_Format(PyExc_TypeError, "%s.%s takes a float, not %s", s.name, m.name, Py_TYPE(value)->tp_name);
                return -1;
            }
            const double v = PyFloat_AsDouble(value);
            if (v == -1.0 && PyErr_Occurred()) return -1;
            if (IsView(o) && !Detach(o)) return -1;
            std::memcpy(o->m_pData + m.offset, &v, sizeof v);
            return 0;
        }
        case MemberKind::TextArray: {
            if (!PyList_Check(value) && !PyTuple_Check(value)) {
                PyErr_Format(PyExc_TypeError, "%s.%s takes a list of str, not %s", s.name, m.name,
                             Py_TYPE(value)->tp_name);
                return -1;
            }
            // The macro is valid because value was checked to be a list or tuple.
            const Py_ssize_t n = PySequence_Fast_GET_SIZE(value);
            if (static_cast<size_t>(n) > m.rows) {
                PyErr_Format(PyExc_ValueError, "%s.%s holds at most %zu entries, got %zd", s.name, m.name, m.rows, n);
                return -1;
            }
            // Every entry is checked before anything is written, so a bad entry leaves the struct
            // unchanged.
            std::vector<std::pair<const char*, Py_ssize_t>> texts(static_cast<size_t>(n));
            for (Py_ssize_t i = 0; i < n; ++i) {
                auto& t = texts[static_cast<size_t>(i)];
                if (!CheckText(s, m, PySequence_Fast_GET_ITEM(value, i), i, &t.first, &t.second)) return -1;
            }
            if (IsView(o) && !Detach(o)) return -1;
            char* to = o->m_pData + m.offset;
            // Rows beyond the new entries are cleared, so they read as absent.
            std::memset(to, 0, m.rows * m.size);
            for (size_t i = 0; i < texts.size(); ++i) WriteText(to + i * m.size, m.size, texts[i].first, texts[i].second);
            // The count member is an int set to the number of entries given, e.g. 3 for three
            // strings.
            if (m.countOffset != kNoCountMember) {
                const int count = static_cast<int>(n);
                std::memcpy(o->m_pData + m.countOffset, &count, sizeof count);
            }
            return 0;
        }
    }
    PyErr_SetString(PyExc_SystemError, "unknown member kind");
    return -1;
}

// The closure is the MemberSpec pointer that DefineStructTypes stored in the descriptor.
PyObject* GetMember(PyObject* self, void* closure) {
    return ReadMember(As(self)->m_pData, *static_cast<const MemberSpec*>(closure));
}

int SetMember(PyObject* self, PyObject* value, void* closure) {
    return WriteMember(As(self), *static_cast<const MemberSpec*>(closure), value);
}

// A key that is not a str, or cannot be encoded, gives nullptr with the error cleared, and the
// caller reports it as an unexpected keyword. Names are found by linear search.
const MemberSpec* FindMember(const StructSpec& s, PyObject* name) {
    const char* text = PyUnicode_Check(name) ? PyUnicode_AsUTF8(name) : nullptr;
    if (text == nullptr) {
        PyErr_Clear();
        return nullptr;
    }
    for (size_t i = 0; i < s.count; ++i)
        if (std::strcmp(s.members[i].name, text) == 0) return &s.members[i];
    return nullptr;
}

// Sets the members named in `kwargs`: text arrays first, so that an explicit count given beside
// them wins over the count they set.
int ApplyKeywords(StructObject* o, PyObject* kwargs, const char* what) {
    // Null when the class is called with no keywords.
    if (kwargs == nullptr) return 0;
    const StructSpec& s = SpecOf(o);
    // Pass 0 writes only text arrays and pass 1 the rest. A failure returns at once, and members
    // already written stay set.
    for (int pass = 0; pass < 2; ++pass) {
        Py_ssize_t pos = 0;
        PyObject* key;
        PyObject* value;
        while (PyDict_Next(kwargs, &pos, &key, &value)) {
            const MemberSpec* m = FindMember(s, key);
            if (m == nullptr) {
                PyErr_Format(PyExc_TypeError, "%s%s got an unexpected keyword argument %R", s.name, what, key);
                return -1;
            }
            if ((m->kind == MemberKind::TextArray) != (pass == 0)) continue;
            if (WriteMember(o, *m, value) != 0) return -1;
        }
    }
    return 0;
}

PyObject* New(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    const auto it = g_indexOfType.find(type);
    if (it == g_indexOfType.end()) {
        PyErr_SetString(PyExc_TypeError, "not a struct class");
        return nullptr;
    }
    // Positional arguments are refused, so every member must be named.
    if (args != nullptr && PyTuple_GET_SIZE(args) != 0) {
        PyErr_Format(PyExc_TypeError, "%s() takes keyword arguments only", g_specs[it->second]->name);
        return nullptr;
    }
    PyObject* self = AllocateOwned(it->second);
    if (self == nullptr) return nullptr;
    if (ApplyKeywords(As(self), kwargs, "()") != 0) {
        Py_DECREF(self);
        return nullptr;
    }
    return self;
}

void Dealloc(PyObject* self) {
    // Null for a view that was never detached.
    PyMem_Free(As(self)->m_pOwned);
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    // Gives back the class reference that each instance of a heap type holds.
    Py_DECREF(type);
}

// Builds the dict by reading each member into a Python value.
PyObject* ToDict(PyObject* self, PyObject* /*unused*/) {
    const StructObject* o = As(self);
    const StructSpec& s = SpecOf(o);
    PyObject* dict = PyDict_New();
    if (dict == nullptr) return nullptr;
    for (size_t i = 0; i < s.count; ++i) {
        PyObject* value = ReadMember(o->m_pData, s.members[i]);
        if (value == nullptr || PyDict_SetItemString(dict, s.members[i].name, value) != 0) {
            Py_XDECREF(value);
            Py_DECREF(dict);
            return nullptr;
        }
        Py_DECREF(value);
    }
    return dict;
}

// "CStockOrderField(UserId='demo', SystemNo='S000001')": the members that are not empty or zero.
PyObject* Repr(PyObject* self) {
    const StructObject* o = As(self);
    const StructSpec& s = SpecOf(o);
    std::string text = std::string(s.name) + "(";
    bool first = true;
    for (size_t i = 0; i < s.count; ++i) {
        PyObject* value = ReadMember(o->m_pData, s.members[i]);
        if (value == nullptr) return nullptr;
        const int set = PyObject_IsTrue(value);
        PyObject* shown = set > 0 ? PyObject_Repr(value) : nullptr;
        Py_DECREF(value);
        if (set < 0 || (set > 0 && shown == nullptr)) return nullptr;
        if (set == 0) continue;
        const char* part = PyUnicode_AsUTF8(shown);
        if (part == nullptr) {
            Py_DECREF(shown);
            return nullptr;
        }
        text += (first ? "" : ", ") + std::string(s.members[i].name) + "=" + part;
        Py_DECREF(shown);
        first = false;
    }
    text += ")";
    return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

// Instances of different classes give NotImplemented, so Python falls back to comparing identity.
// Members are compared as Python values: bytes after a text's NUL are ignored, and a NaN double
// makes two structs unequal.
PyObject* RichCompare(PyObject* a, PyObject* b, int op) {
    if ((op != Py_EQ && op != Py_NE) || Py_TYPE(a) != Py_TYPE(b)) return Py_NewRef(Py_NotImplemented);
    const StructSpec& s = SpecOf(As(a));
    bool equal = true;
    // Stops at the first member that differs.
    for (size_t i = 0; i < s.count && equal; ++i) {
        PyObject* x = ReadMember(As(a)->m_pData, s.members[i]);
        PyObject* y = x != nullptr ? ReadMember(As(b)->m_pData, s.members[i]) : nullptr;
        const int same = y != nullptr ? PyObject_RichCompareBool(x, y, Py_EQ) : -1;
        Py_XDECREF(x);
        Py_XDECREF(y);
        if (same < 0) return nullptr;
        equal = same == 1;
    }
    return PyBool_FromLong((op == Py_EQ) == equal ? 1 : 0);
}

PyObject* Copy(PyObject* self, PyObject* /*unused*/) {
    // Copies from m_pData, so a copy of a view takes a snapshot of the struct it shows now and
    // owns its data.
    return NewStructCopy(As(self)->m_nIndex, As(self)->m_pData);
}

// The memo is not needed: members hold only plain values.
PyObject* DeepCopy(PyObject* self, PyObject* /*memo*/) {
    return Copy(self, nullptr);
}

// Pickling: the class and the values of every member.
PyObject* Reduce(PyObject* self, PyObject* /*unused*/) {
    PyObject* state = ToDict(self, nullptr);
    if (state == nullptr) return nullptr;
    // Gives the class, an empty argument tuple and the member dict, with N passing on the
    // reference to state. Unpickling calls the class with no arguments, then __setstate__ with the
    // dict.
    return Py_BuildValue("(O()N)", reinterpret_cast<PyObject*>(Py_TYPE(self)), state);
}

PyObject* SetState(PyObject* self, PyObject* state) {
    if (!PyDict_Check(state)) {
        PyErr_SetString(PyExc_TypeError, "__setstate__ takes a dict");
        return nullptr;
    }
    if (ApplyKeywords(As(self), state, ".__setstate__()") != 0) return nullptr;
    return Py_NewRef(Py_None);
}

// Each documentation starts with a text signature ("name($self, ...)\n--\n\n"), from which Python
// derives inspect.signature of the method.
PyMethodDef kMethods[] = {
    {"to_dict", ToDict, METH_NOARGS, "to_dict($self, /)\n--\n\nA dict of every member, in declaration order."},
    {"__copy__", Copy, METH_NOARGS, "__copy__($self, /)\n--\n\nAn independent copy."},
    {"__deepcopy__", DeepCopy, METH_O, "__deepcopy__($self, memo, /)\n--\n\nAn independent copy."},
    {"__reduce__", Reduce, METH_NOARGS, "__reduce__($self, /)\n--\n\nThe class and every member, for pickle."},
    {"__setstate__", SetState, METH_O, "__setstate__($self, state, /)\n--\n\nSets the members named in a dict."},
    {nullptr, nullptr, 0, nullptr},
};

// size - 1 leaves room for the terminating NUL.
std::string MemberDoc(const MemberSpec& m) {
    switch (m.kind) {
        case MemberKind::Text:
            return "str: UTF-8 text of at most " + std::to_string(m.size - 1) + " bytes";
        case MemberKind::Char:
            return "str: one ASCII character, or ''";
        case MemberKind::Int:
            return "int (32-bit)";
        case MemberKind::Int64:
            return "int (64-bit)";
        case MemberKind::Double:
            return "float";
        case MemberKind::TextArray:
            return "list of str: at most " + std::to_string(m.rows) + " entries of at most " +
                   std::to_string(m.size - 1) + " bytes";
    }
    return "";
}

// PyType_Slot stores a function as void*.
template <class F>
void* Slot(F* function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

bool DefineStructTypes(PyObject* module, const char* moduleName, const StructSpec* specs, size_t count) {
    size_t largest = 0;
    for (size_t i = 0; i < count; ++i) largest = specs[i].size > largest ? specs[i].size : largest;
    // Uses the largest struct among the specs of the first call. The raw allocator does not need
    // the interpreter lock.
    if (g_zeros == nullptr) g_zeros = static_cast<const char*>(PyMem_RawCalloc(1, largest));
    if (g_zeros == nullptr) {
        PyErr_NoMemory();
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const StructSpec& s = specs[i];
        // Names, documentation and descriptors are referenced by the class for the life of the
        // process: they are never freed.
        auto* getset = new PyGetSetDef[s.count + 1]();
        // Each descriptor's closure points into the caller's specs array, so that array must
        // outlive the classes.
        for (size_t k = 0; k < s.count; ++k) {
            const std::string doc = MemberDoc(s.members[k]);
            getset[k] = PyGetSetDef{s.members[k].name, GetMember, SetMember, (new std::string(doc))->c_str(),
                                    const_cast<MemberSpec*>(&s.members[k])};
        }
        // The qualified name, such as "module.Spec", gives the class its __module__ and
        // __qualname__.
        auto* name = new std::string(std::string(moduleName) + "." + s.name);
        // PyType_FromSpec copies the Py_tp_doc text, so this local string may go after the call.
        const std::string doc = std::string(s.doc) + (s.doc[0] != '\0' ? "\n\n" : "") +
                                "Construct with keyword arguments; members not given are zero or empty.";
        PyType_Slot slots[] = {
            {Py_tp_dealloc, Slot(Dealloc)},
            {Py_tp_new, Slot(New)},
            {Py_tp_repr, Slot(Repr)},
            {Py_tp_richcompare, Slot(RichCompare)},
            {Py_tp_getset, getset},
            {Py_tp_methods, kMethods},
            {Py_tp_doc, const_cast<char*>(doc.c_str())},
            {0, nullptr},
        };
        // No Py_TPFLAGS_BASETYPE, so the classes cannot be subclassed, which keeps the exact type
        // checks in New and StructData complete.
        PyType_Spec spec{name->c_str(), static_cast<int>(sizeof(StructObject)), 0, Py_TPFLAGS_DEFAULT, slots};
        PyObject* type = PyType_FromSpec(&spec);
        if (type == nullptr) return false;
        auto* t = reinterpret_cast<PyTypeObject*>(type);
#if PY_VERSION_HEX < 0x030A0000
        // Python 3.9 keeps the documentation of a new class without its leading text signature, so
        // that __text_signature__ (and inspect.signature) miss it: the class gets the whole text
        // back (__doc__ was set already; the class frees tp_doc with PyObject_Free).
        auto* whole = static_cast<char*>(PyObject_Malloc(doc.size() + 1));
        if (whole == nullptr) {
            PyErr_NoMemory();
            return false;
        }
        std::memcpy(whole, doc.c_str(), doc.size() + 1);
        // Frees the copy that PyType_FromSpec made.
        PyObject_Free(const_cast<char*>(t->tp_doc));
        t->tp_doc = whole;
#endif
        g_types.push_back(t);
        g_specs.push_back(&s);
        // The index of a class is its position in g_types, counted over all calls.
        g_indexOfType[t] = g_types.size() - 1;
        // The reference PyType_FromSpec returned stays with g_types, and the module takes its own.
        // On failure the classes registered so far remain.
        if (PyModule_AddObjectRef(module, s.name, type) != 0) return false;
    }
    return true;
}

PyTypeObject* StructType(size_t index) {
    return g_types[index];
}

// The type check is exact. Without forWriting, a live view hands out the library's memory itself,
// and with it the caller's writes go into the view's own copy.
void* StructData(PyObject* object, size_t index, bool forWriting) {
    if (Py_TYPE(object) != g_types[index]) {
        PyErr_Format(PyExc_TypeError, "expected a %s, got %s", g_specs[index]->name, Py_TYPE(object)->tp_name);
        return nullptr;
    }
    StructObject* o = As(object);
    if (forWriting && IsView(o) && !Detach(o)) return nullptr;
    return o->m_pData;
}

PyObject* NewStructCopy(size_t index, const void* data) {
    PyObject* self = AllocateOwned(index);
    // data must hold at least the spec's size in bytes.
    if (self != nullptr) std::memcpy(As(self)->m_pOwned, data, g_specs[index]->size);
    return self;
}

// The cache slot is emptied first, so the same object is never handed out twice at once. The
// returned reference is either the one the cache held or a new one. data is shown in place,
// without a copy.
PyObject* TakeView(PyObject*& cached, size_t index, void* data) {
    PyObject* view = cached;
    cached = nullptr;
    if (view == nullptr) view = Allocate(index);
    if (view != nullptr) As(view)->m_pData = static_cast<char*>(data);
    return view;
}

void ReturnView(PyObject*& cached, PyObject* view) {
    // A reference count of 1 means only the caller holds the view. It keeps pointing at the old
    // data until TakeView sets it again.
    if (Py_REFCNT(view) == 1 && cached == nullptr) {
        cached = view;  // nobody else holds it: ready for the next callback
        return;
    }
    StructObject* o = As(view);
    // Anyone still holding the view gets a copy that stays valid after the callback. If the copy
    // fails the view shows zeros and the MemoryError goes to sys.unraisablehook.
    if (IsView(o) && !Detach(o)) PyErr_WriteUnraisable(view);
    Py_DECREF(view);
}

}  // namespace QuintaraPython
