/*
 * Gives each record type the next process-wide slot, from 0.
 */
#include "secure/CRecordStore.h"

#include <atomic>

size_t CRecordStore::NewSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}
