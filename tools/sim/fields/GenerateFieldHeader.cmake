# Writes the simulator's field-map header from a field map (JSON), with CMake alone:
#   cmake -DINPUT=quintara-sim.json -DOUTPUT=SimFieldMap.h -P GenerateFieldHeader.cmake
#
# The header lists every named member of the map as a row (kind, role, struct, case of a split role,
# member, name, type, value table, and the member's number for an ItemNN member, -1 for a member with
# a name of its own) and every value of the value tables (table, code, name, final or not). The
# simulator looks its positions up in these rows at compile time (SimFields.h), so the map and the
# simulator cannot drift apart. Only the shape the header needs is checked here; the Python package
# (quintara.fields) checks a map in full.
cmake_minimum_required(VERSION 3.20)

if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DINPUT=<map.json> -DOUTPUT=<header> -P GenerateFieldHeader.cmake")
endif()
file(READ "${INPUT}" map)
get_filename_component(map_name "${INPUT}" NAME)

# A JSON value at a path; a missing or malformed one stops the generation with the path in the message.
function(map_get out json)
  string(JSON value ERROR_VARIABLE error GET "${json}" ${ARGN})
  if(error)
    message(FATAL_ERROR "${map_name}: ${error}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The member names of a JSON object (empty when the key is absent).
function(map_keys out json)
  set(keys "")
  string(JSON type ERROR_VARIABLE error TYPE "${json}" ${ARGN})
  if(NOT error)
    if(NOT type STREQUAL "OBJECT")
      string(REPLACE ";" "." where "${ARGN}")
      message(FATAL_ERROR "${map_name}: ${where} is not an object")
    endif()
    string(JSON count LENGTH "${json}" ${ARGN})
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(i RANGE ${last})
        string(JSON key MEMBER "${json}" ${ARGN} ${i})
        list(APPEND keys "${key}")
      endforeach()
    endif()
  endif()
  set(${out} "${keys}" PARENT_SCOPE)
endfunction()

function(check_identifier what text)
  if(NOT text MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${map_name}: ${what} '${text}' is not an identifier")
  endif()
endfunction()

function(check_text what text)
  if(text MATCHES "[\"\\\\]" OR text STREQUAL "")
    message(FATAL_ERROR "${map_name}: ${what} '${text}' is empty or holds a quote or backslash")
  endif()
endfunction()

set(rows "")
# Appends the rows of one fields object (an entry's own fields, or one case of its split).
function(add_rows kind role struct variant fields_json)
  map_keys(members "${fields_json}")
  foreach(member IN LISTS members)
    check_identifier("member of ${struct}" "${member}")
    map_get(name "${fields_json}" ${member} name)
    map_get(type "${fields_json}" ${member} type)
    check_identifier("name of ${struct}.${member}" "${name}")
    if(NOT type MATCHES "^(str|int|float)$")
      message(FATAL_ERROR "${map_name}: ${struct}.${member} has type '${type}' (str, int or float)")
    endif()
    string(JSON values ERROR_VARIABLE no_values GET "${fields_json}" ${member} values)
    if(no_values)
      set(values "")
    else()
      check_identifier("value table of ${struct}.${member}" "${values}")
    endif()
    set(item -1)
    if(member MATCHES "^Item([0-9]+)$")
      math(EXPR item "${CMAKE_MATCH_1}")
    endif()
    string(APPEND rows
           "    {\"${kind}\", \"${role}\", \"${struct}\", \"${variant}\", \"${member}\", \"${name}\", \"${type}\", "
           "\"${values}\", ${item}},\n")
  endforeach()
  set(rows "${rows}" PARENT_SCOPE)
endfunction()

foreach(kind stock future market)
  map_keys(roles "${map}" ${kind})
  foreach(role IN LISTS roles)
    check_identifier("role of ${kind}" "${role}")
    string(JSON count LENGTH "${map}" ${kind} ${role})
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      map_get(entry "${map}" ${kind} ${role} ${i})
      map_get(struct "${entry}" struct)
      check_identifier("struct of ${kind}.${role}" "${struct}")
      map_get(fields "${entry}" fields)
      add_rows(${kind} ${role} ${struct} "" "${fields}")
      map_keys(cases "${entry}" split cases)
      foreach(case IN LISTS cases)
        check_text("case of ${struct}" "${case}")
        map_get(case_fields "${entry}" split cases ${case})
        add_rows(${kind} ${role} ${struct} "${case}" "${case_fields}")
      endforeach()
    endforeach()
  endforeach()
endforeach()

set(values "")
map_keys(tables "${map}" values)
foreach(table IN LISTS tables)
  check_identifier("value table" "${table}")
  map_get(final "${map}" values ${table} final)
  map_keys(codes "${map}" values ${table} codes)
  foreach(code IN LISTS codes)
    check_text("code of ${table}" "${code}")
    map_get(name "${map}" values ${table} codes ${code})
    check_text("value name of ${table}" "${name}")
    set(is_final false)
    string(FIND "${final}" "\"${name}\"" at)
    if(at GREATER -1)
      set(is_final true)
    endif()
    string(APPEND values "    {\"${table}\", \"${code}\", \"${name}\", ${is_final}},\n")
  endforeach()
endforeach()

# C++ has no empty arrays: a map without fields or value tables gets one empty row.
if(rows STREQUAL "")
  set(rows "    {\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", -1},\n")
endif()
if(values STREQUAL "")
  set(values "    {\"\", \"\", \"\", false},\n")
endif()

set(text "// Generated from ${map_name} by GenerateFieldHeader.cmake at build time: do not edit.
#pragma once

#include <string_view>

namespace SimFieldMap {

// One named member of the map. `variant` is the case of a split role (\"\" for the fields every case
// has); `item` the number of an ItemNN member, -1 for a member with a name of its own.
struct Field {
    std::string_view kind, role, structName, variant, member, name, type, values;
    int item;
};

// One value of a value table: the code as the server writes it and its name.
struct Value {
    std::string_view table, code, name;
    bool final;
};

inline constexpr Field kFields[] = {
${rows}};

inline constexpr Value kValues[] = {
${values}};

}  // namespace SimFieldMap
")
# Rewritten only when it changes, so an unchanged map rebuilds nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY)
