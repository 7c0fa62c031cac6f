#pragma once

#include <cstddef>
#include <string_view>

// A reference-data request that carries a whole record (the instrument queries) sends the record's
// empty values: per item kind, 'I' (integer) "0", 'D' (decimal) the text of 0 written as a decimal
// field, 'N' (decimal with the decimals of another item, which are 0) the text of 0 with no
// decimals; any other kind an empty text. `kinds` holds one letter per item.
void FillEmptyRecordItems(std::string_view kinds, std::string_view* items, size_t count);
