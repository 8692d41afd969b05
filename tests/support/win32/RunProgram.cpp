/*
 * Builds one quoted command line, starts the child with a pipe as its standard output, reads that
 * pipe to its end and then fetches the exit code. The variables asked for are set in this process
 * for the child to inherit, and the saved values are put back before any output is read.
 */
#include "tests/support/RunProgram.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <string>

namespace testsupport {
namespace {

using platform::win32::widen;

// One argument as the C runtime's command-line parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& arg)
{
    if (!line.empty())
        line += L' ';
    // An empty argument needs quotes too, or it would vanish from the line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special to the parser just before a quote, so they are held back until
        // the next character is known. For a\"b the one backslash becomes 2 * 1 + 1 = 3, read back
        // as a backslash and a literal quote.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // The closing quote comes next, so trailing backslashes are doubled; a single one would escape
    // that quote.
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

} // namespace

ProgramResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         bool keepStandardError)
{
    ProgramResult result;
    if (args.empty())
        return result;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0))
        return result;
    // The child inherits handles, and this end belongs to the parent alone.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &sa, OPEN_EXISTING, 0, nullptr);
    std::wstring line;
    for (const std::string& a : args)
        appendQuoted(line, widen(a));
    std::vector<std::pair<std::wstring, std::wstring>> saved;
    for (const std::string& e : environment) {
        const auto eq = e.find('=');
        const std::wstring name = widen(e.substr(0, eq));
        wchar_t old[1024];
        const DWORD n = GetEnvironmentVariableW(name.c_str(), old, 1024);
        saved.emplace_back(name, n > 0 && n < 1024 ? std::wstring(old, n) : std::wstring());
        SetEnvironmentVariableW(name.c_str(),
                                eq == std::string::npos ? L"" : widen(e.substr(eq + 1)).c_str());
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nothing;
    si.hStdOutput = writeEnd;
    si.hStdError = keepStandardError ? GetStdHandle(STD_ERROR_HANDLE) : nothing;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets a mutable copy ending in a null.
    std::vector<wchar_t> mutableLine(line.begin(), line.end());
    mutableLine.push_back(L'\0');
    const BOOL started = CreateProcessW(widen(args[0]).c_str(), mutableLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &si, &pi);
    for (const auto& [name, value] : saved)
        SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
    // While the parent held this end, the read loop below would never see the pipe close.
    CloseHandle(writeEnd);
    if (nothing != INVALID_HANDLE_VALUE)
        CloseHandle(nothing);
    if (!started) {
        CloseHandle(readEnd);
        return result;
    }
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0)
        result.out.append(buf, got);
    CloseHandle(readEnd);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // Codes from 0xC0000000 up are error statuses, such as 0xC0000005 for an access violation, so
    // they count as an exception and not as an exit.
    result.exitCode = code >= 0xC0000000u ? -1 : static_cast<int>(code);
    return result;
}

} // namespace testsupport
