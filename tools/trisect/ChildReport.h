// The reports a child process (platform/ChildProcess.h) sends its parent on
// the pipe it is given: one line each, a kind letter and a text. A command
// run in isolation (Isolation.h) and a family of validate's checks both
// speak it; each parent reads the kinds its children send.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {
class ChildProcess;
}

namespace cli {

enum class ReportKind : char {
    Module = 'M',   // the module being loaded or used
    Doing = 'W',    // what the child is doing now, named if it dies in it
    PartFile = 'T', // a file for the parent to remove if the child dies
    Alive = 'A',    // still working
    Begin = 'B',    // a check begins: its name
    Passed = 'P',   // a check's result: "NAME\tREASON"
    Failed = 'F',
    Skipped = 'S',
    Done = 'D', // the child's work is over (a command's exit code)
};

// The child's end. Without a descriptor it sends nothing.
class ReportWriter {
public:
    ReportWriter() = default;
    explicit ReportWriter(int fd) : fd_(fd) {}
    bool connected() const { return fd_ >= 0; }
    // One report; the text may hold any byte, line breaks too.
    void send(ReportKind kind, std::string_view text = {}) const;

private:
    int fd_ = -1;
};

// The parent's end: the child's bytes as the pipe gives them, handed on one
// whole report at a time.
class ReportReader {
public:
    using Handler = std::function<void(ReportKind kind, const std::string& text)>;
    ReportReader(platform::ChildProcess& child, Handler handle) : child_(child), handle_(std::move(handle)) {}

    // Waits up to timeoutMs (negative: without limit) for reports and hands
    // each one completed to the handler; answers as ChildProcess::read does:
    // the bytes read, 0 when none came, -1 once the pipe is closed.
    int read(int timeoutMs);

private:
    platform::ChildProcess& child_;
    Handler handle_;
    std::string pending_;
};

} // namespace cli
