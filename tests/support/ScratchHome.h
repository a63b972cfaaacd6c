#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vurutest
{
/** Makes a fresh folder "/tmp/PREFIX-XXXXXX" with the usual per-user folders in it
    and points HOME and the XDG folders at it, so that nothing reads or writes a real
    user's files. Returns its path (the caller removes it), or "" when it cannot be made.
*/
inline std::string useScratchHomeFolder (const char* prefix)
{
    namespace fs = std::filesystem;
    std::string pattern = std::string ("/tmp/") + prefix + "-XXXXXX";
    const char* home = mkdtemp (pattern.data());

    if (home == nullptr)
        return {};

    for (const char* sub : { "config", "data", "cache", "Documents", "Music" })
        fs::create_directories (fs::path (home) / sub);

    setenv ("HOME", home, 1);
    setenv ("XDG_CONFIG_HOME", (fs::path (home) / "config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (fs::path (home) / "data").c_str(), 1);
    setenv ("XDG_CACHE_HOME", (fs::path (home) / "cache").c_str(), 1);
    return home;
}
} // namespace vurutest
