/*
 * Fills the items of a request record with empty values chosen by kind letter. The two zero texts
 * are built once in function-local statics, so the views written into the items stay valid for the
 * rest of the program.
 */
#include "refdata/RequestItems.h"

#include <string>

#include "api/FieldMap.h"
#include "foundation/Decimal.h"

namespace {

const std::string& ZeroDecimalText() {
    static const std::string text = Decimal(0.0).str();
    return text;
}

const std::string& ZeroWithNoDecimalsText() {
    static const std::string text = [] {
        char out[32];
        FormatDecimals(0.0, 0, out, sizeof out);
        return std::string(out);
    }();
    return text;
}

}  // namespace

void FillEmptyRecordItems(std::string_view kinds, std::string_view* items, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Items past the end of `kinds` count as 'T'; 'T', 'F' and any unknown letter all take the
        // empty view.
        switch (i < kinds.size() ? kinds[i] : 'T') {
            case 'I':
                items[i] = "0";
                break;
            case 'D':
                items[i] = ZeroDecimalText();
                break;
            case 'N':
                items[i] = ZeroWithNoDecimalsText();
                break;
            default:
                items[i] = std::string_view();
                break;
        }
    }
}
