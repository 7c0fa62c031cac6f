#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

// An object at the start of a zeroed block far larger than the object. Everything the program
// hands to the library through a virtual slot lives in one: should the slot run some other
// operation, what that operation reads or writes of "its" struct stays inside the block, and
// Overrun() tells what it wrote beyond the object (a refusal text, for example, betrays which
// operation ran).
template <class T>
class GuardedBlock {
public:
    // Larger than every request struct of the interface.
    static constexpr size_t kSpare = 16384;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the block's storage must align the object");

    GuardedBlock() : m_bytes(sizeof(T) + kSpare, 0), m_pObject(new (m_bytes.data()) T()) {}
    ~GuardedBlock() { m_pObject->~T(); }
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }

    // Empty when nothing was written beyond the object; otherwise the first such byte's distance
    // from the object's start and the text that begins there.
    std::string Overrun() const {
        for (size_t i = sizeof(T); i < m_bytes.size(); ++i) {
            if (m_bytes[i] == 0) continue;
            std::string text;
            for (size_t j = i; j < m_bytes.size() && m_bytes[j] != 0 && text.size() < 80; ++j)
                text += static_cast<char>(m_bytes[j]);
            return "byte " + std::to_string(i) + " of a " + std::to_string(sizeof(T)) + "-byte object: \"" + text +
                   "\"";
        }
        return std::string();
    }

private:
    std::vector<unsigned char> m_bytes;
    T* m_pObject;
};
