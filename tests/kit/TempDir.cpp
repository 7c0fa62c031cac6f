/*
 * Makes a unique folder under the system temporary folder and can make it the working folder. On
 * destruction it steps back out and removes the folder with everything in it, ignoring errors. The
 * static readers join file contents in sorted path order, so their results do not depend on
 * listing order.
 */
#include "kit/TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& tag, bool enter) {
    std::string pattern = (fs::temp_directory_path() / (tag + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so the buffer then holds the real path. A failure throws,
    // so no object is left.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    m_strPath = pattern;
    if (enter) {
        m_oldWorkingDir = fs::current_path();
        fs::current_path(m_strPath);
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The old working folder is restored before the removal, so the process is not left inside a
    // deleted folder.
    if (!m_oldWorkingDir.empty()) fs::current_path(m_oldWorkingDir, ignored);
    fs::remove_all(m_strPath, ignored);
}

std::string TempDir::ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

std::vector<fs::path> Sorted(const fs::path& folder, bool recursive) {
    std::vector<fs::path> out;
    std::error_code error;
    if (recursive) {
        // An iteration error ends the listing quietly, keeping what was found so far.
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            out.push_back(it->path());
    } else {
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::string TempDir::ReadEachDay(const fs::path& folder, const std::string& name) {
    std::string text;
    for (const fs::path& day : Sorted(folder, false))
        if (fs::is_regular_file(day / name)) text += ReadFile(day / name);
    return text;
}

std::string TempDir::ReadAll(const fs::path& folder) {
    std::string text;
    for (const fs::path& file : Sorted(folder, true))
        if (fs::is_regular_file(file)) text += ReadFile(file);
    return text;
}
