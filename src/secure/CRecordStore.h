#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// The records of the message being handled, kept by the API object from one message to the next:
// one list per record type, emptied each time it is handed out, its storage kept. Once the longest
// list of a type has been seen, parsing a message of that type allocates nothing.
//
// One message at a time: the receive thread (or the caller of ReceiveForTest) alone uses it.
class CRecordStore {
public:
    CRecordStore() = default;
    CRecordStore(const CRecordStore&) = delete;
    CRecordStore& operator=(const CRecordStore&) = delete;

    // The (emptied) list for records of type T.
    template <class T>
    std::vector<T>& EmptyList() {
        const size_t slot = SlotOf<T>();
        if (slot >= m_lists.size()) m_lists.resize(slot + 1);
        std::unique_ptr<ListBase>& list = m_lists[slot];
        if (!list) list = std::make_unique<List<T>>();
        std::vector<T>& records = static_cast<List<T>&>(*list).records;
        records.clear();
        return records;
    }

private:
    struct ListBase {
        virtual ~ListBase() = default;
    };
    template <class T>
    struct List final : ListBase {
        std::vector<T> records;
    };

    // A small number per record type, the same in every store of the process.
    static size_t NewSlot();
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NewSlot();
        return slot;
    }

    std::vector<std::unique_ptr<ListBase>> m_lists;
};
