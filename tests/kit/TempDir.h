#pragma once

#include <filesystem>
#include <string>

// A fresh folder below the system's temporary folder, removed with everything in it when the
// object goes. With `enter` it is also the process's working folder until then (for the objects
// that log below the working folder); the old working folder comes back at the end.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "quintara-test", bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    // Path() + "/" + relative.
    std::string operator/(const std::string& relative) const { return m_strPath + "/" + relative; }

    // The whole content of one file ("" when it cannot be read).
    static std::string ReadFile(const std::filesystem::path& path);
    // The content of every file named `name` in the folders directly below `folder`, in the
    // order of their names.
    static std::string ReadEachDay(const std::filesystem::path& folder, const std::string& name);
    // The content of every regular file below `folder`, at any depth, in the order of their paths.
    static std::string ReadAll(const std::filesystem::path& folder);

private:
    std::string m_strPath;
    std::filesystem::path m_oldWorkingDir;
};
