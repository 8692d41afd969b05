// Counts heap allocations and releases. AllocationCounter.cpp replaces the
// global allocation functions, so an executable linking it counts every
// operator new and every delete of a non-null pointer, of every thread, while
// a counter is alive. Sanitizers replace them too: keep
// such executables out of sanitized runs (label "nosan").
#pragma once

namespace testsupport {

// Starts counting from zero when made and stops when it goes; one at a time.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations since the counter was made.
    long count() const;
    // Releases since the counter was made.
    long releases() const;
};

} // namespace testsupport
