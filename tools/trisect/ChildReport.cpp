/*
 * Turns reports into escaped lines on a pipe and back again. The writer sends one line per report;
 * the reader collects bytes until a line break completes one, then undoes the escapes and calls
 * the handler.
 */
#include "tools/trisect/ChildReport.h"

#include "platform/ChildProcess.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace cli {

// A report on the wire: the kind, the text with '\' and line breaks escaped
// as "\\" and "\n", a line break.
void ReportWriter::send(ReportKind kind, std::string_view text) const
{
    if (fd_ < 0)
        return;
    std::string line(1, static_cast<char>(kind));
    for (const char c : text) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    line += '\n';
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        // A write interrupted by a signal is tried again; other failures drop the rest of the
        // report without telling the caller.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

int ReportReader::read(int timeoutMs)
{
    char bytes[4096];
    const int got = child_.read(bytes, sizeof bytes, timeoutMs);
    if (got <= 0)
        return got;
    pending_.append(bytes, static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end == start)
            continue;
        std::string text;
        for (std::size_t i = start + 1; i < end; ++i) {
            // The byte after a backslash is consumed with it, so an escaped backslash followed by
            // 'n' does not turn into a line break.
            if (pending_[i] == '\\' && i + 1 < end)
                text += pending_[++i] == 'n' ? '\n' : pending_[i];
            else
                text += pending_[i];
        }
        handle_(static_cast<ReportKind>(pending_[start]), text);
    }
    // Keeps the unfinished tail for the next call: of "Wab", a line break and "Tc", the "Tc"
    // stays.
    pending_.erase(0, start);
    return got;
}

} // namespace cli
