/*
 * Locates the per-user settings directory and reads and replaces small files, with UTF-8 paths
 * outside and wide ones towards Windows. Reading is bounded by the caller's limit. Writing goes to
 * a temporary file that is renamed over the target only after every step succeeded, so a failed
 * write leaves the old file in place.
 */
#include "platform/UserSettingsFile.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

using win32::narrow;
using win32::widen;

namespace {

// "C:\..." (or with '/') or a UNC path.
bool isAbsolute(std::string_view path)
{
    return (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
           path.rfind("\\\\", 0) == 0 || path.rfind("//", 0) == 0;
}

// Makes every directory of path's parent; path uses '/' or '\'.
bool makeParents(const std::wstring& path)
{
    // Past the drive ("C:\") or the server and share of a UNC path.
    std::size_t from = path.size() > 2 && path[1] == L':' ? 3 : 0;
    if (path.rfind(L"\\\\", 0) == 0 || path.rfind(L"//", 0) == 0)
        from = path.find_first_of(L"/\\", path.find_first_of(L"/\\", 2) + 1);
    // For "C:\a\b\f.txt" the search starts at 3 and creates "C:\a", then "C:\a\b"; the last
    // component has no separator after it and is left alone.
    for (std::size_t at = path.find_first_of(L"/\\", from); at != std::wstring::npos;
         at = path.find_first_of(L"/\\", at + 1)) {
        const std::wstring dir = path.substr(0, at);
        if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

} // namespace

std::string settingsBaseDirectory()
{
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (n == 0)
        return {};
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(L"APPDATA", value.data(), n);
    // The first call counts the terminator and the second does not, so got >= n means the variable
    // grew in between.
    if (got == 0 || got >= n)
        return {};
    value.resize(got);
    std::string base = narrow(value);
    return isAbsolute(base) ? base : std::string();
}

bool readSmallFile(const std::string& path, std::size_t maxBytes, std::string& text)
{
    HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    // Only disk files pass, which keeps pipes and devices from blocking the read.
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= maxBytes;
    text.clear();
    while (ok) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // Checked again because writers are not locked out and the file may have grown since its
        // size was taken. On failure text may hold a partial read.
        ok = text.size() + got <= maxBytes;
        if (ok)
            text.append(buffer, got);
    }
    CloseHandle(file);
    return ok;
}

bool replaceFile(const std::string& path, const std::string& text)
{
    if (!isAbsolute(path))
        return false;
    const std::wstring target = widen(path);
    if (target.empty() || !makeParents(target))
        return false;
    // Placed beside the target so that the rename stays in one directory; CREATE_NEW then refuses
    // a name already taken.
    const std::wstring temporary =
        target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
        // A write that reports success but moves no bytes counts as failure, or the loop would not
        // end.
        ok = WriteFile(file, text.data() + done, want, &put, nullptr) && put > 0;
        done += put;
    }
    ok = FlushFileBuffers(file) && ok;
    // The call stands before ok so that the handle is closed even after a failed write.
    ok = CloseHandle(file) && ok;
    if (ok &&
        MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

} // namespace platform
