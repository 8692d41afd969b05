#pragma once
// Test helpers that change the process's surroundings for one scope: an
// environment variable, a temporary directory, a settings directory of the
// test's own.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include <stdlib.h>

namespace testsupport {

// Sets (or with nullopt unsets) an environment variable while alive, then
// puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        set(value);
    }
    ~ScopedEnvironment() { set(previous); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<std::string>& value) const
    {
#ifdef _WIN32
        _putenv_s(name, value ? value->c_str() : ""); // "" removes it
#else
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
#endif
    }

    const char* name;
    std::optional<std::string> previous;
};

// A fresh directory under the system's temporary one, removed with all it
// holds when the object goes.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& prefix = "trisect-test")
    {
        std::random_device random;
        std::error_code ec;
        for (int attempt = 0; attempt < 16 && path.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path(ec) / (prefix + "-" + std::to_string(random()));
            if (!ec && std::filesystem::create_directory(candidate, ec) && !ec)
                path = candidate;
        }
    }
    ~TemporaryDirectory()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    std::filesystem::path path;
};

// The settings folder (XDG_CONFIG_HOME, APPDATA on Windows) pointed at a
// directory of the test's own while alive, so that the user's settings are
// neither read nor written.
class PrivateSettings {
public:
#ifdef _WIN32
    PrivateSettings() : dir("trisect-settings"), env("APPDATA", dir.path.string()) {}
#else
    PrivateSettings() : dir("trisect-settings"), env("XDG_CONFIG_HOME", dir.path.string()) {}
#endif
    std::filesystem::path file() const { return dir.path / "Trisect" / "settings"; }

private:
    TemporaryDirectory dir;
    ScopedEnvironment env;
};

} // namespace testsupport
