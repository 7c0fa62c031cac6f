#pragma once

#include <cstddef>
#include <string_view>

#include "SimFieldMap.h"

// The simulator's positions, looked up by meaning in its field map (fields/quintara-sim.json, the
// preset the Python package ships; SimFieldMap.h is generated from it at build time).
//
// Every lookup is meant for compile time (initialise a constexpr with it): a name the map lacks, a
// name given to a member the record cannot carry, or two entries that disagree stop the build at
// the lookup, so the simulator always writes what the map says.
namespace SimFields {

// What a lookup addresses: the map's entry for `structName` in `role` of `kind`, and the case of a
// split role ("" for the fields of every case).
struct Entry {
    std::string_view kind, role, structName, variant = {};
};

// The map's row for `name` in `e`.
constexpr const SimFieldMap::Field& Find(const Entry& e, std::string_view name) {
    for (const auto& f : SimFieldMap::kFields)
        if (f.kind == e.kind && f.role == e.role && f.structName == e.structName && f.variant == e.variant &&
            f.name == name)
            return f;
    throw "the field map does not name this field";
}

// The record field (data structs) or body position (request structs) of the ItemNN member named
// `name`.
constexpr size_t Item(const Entry& e, std::string_view name) {
    const SimFieldMap::Field& f = Find(e, name);
    if (f.item < 0) throw "the field map gives this name a member that is not an ItemNN member";
    return static_cast<size_t>(f.item);
}

// The member named `name`.
constexpr std::string_view Member(const Entry& e, std::string_view name) {
    return Find(e, name).member;
}

// The highest ItemNN number of an entry: it must fit the record the simulator writes.
constexpr size_t MaxItem(const Entry& e) {
    int most = -1;
    for (const auto& f : SimFieldMap::kFields)
        if (f.kind == e.kind && f.role == e.role && f.structName == e.structName && f.variant == e.variant &&
            f.item > most)
            most = f.item;
    if (most < 0) throw "the field map names no ItemNN member of this entry";
    return static_cast<size_t>(most);
}

// True when every name the two entries share has the same ItemNN number in both: two structs of
// one record (an order answer and an order-query record) must read it alike.
constexpr bool Agree(const Entry& a, const Entry& b) {
    for (const auto& x : SimFieldMap::kFields) {
        if (x.kind != a.kind || x.role != a.role || x.structName != a.structName || x.variant != a.variant) continue;
        for (const auto& y : SimFieldMap::kFields)
            if (y.kind == b.kind && y.role == b.role && y.structName == b.structName && y.variant == b.variant &&
                y.name == x.name && x.item >= 0 && y.item >= 0 && x.item != y.item)
                return false;
    }
    return true;
}

// The code of the value named `name` in the value table `table`, as a number.
constexpr int Code(std::string_view table, std::string_view name) {
    for (const auto& v : SimFieldMap::kValues) {
        if (v.table != table || v.name != name) continue;
        int code = 0;
        for (char c : v.code) {
            if (c < '0' || c > '9') throw "this value code is not a number";
            code = code * 10 + (c - '0');
        }
        return code;
    }
    throw "the field map has no such value";
}

// The name of the value `code` in `table` ("" when the table has none).
constexpr std::string_view ValueName(std::string_view table, int code) {
    for (const auto& v : SimFieldMap::kValues) {
        if (v.table != table || v.code.empty()) continue;
        int n = 0;
        bool digits = true;
        for (char c : v.code) {
            digits = digits && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (digits && n == code) return v.name;
    }
    return {};
}

}  // namespace SimFields
