// What trisect validate prints: a heading per module, one line per check
// (PASS, FAIL or SKIP family.check: reason) and the count at the end. With
// --json the lines go to standard error and one document with every result
// to standard output.
#pragma once

#include "tools/trisect/Json.h"
#include "tools/trisect/validate/Runner.h"

#include <cstdio>
#include <string>

namespace cli::validate {

class Results {
public:
    Results(bool json, int strictness, unsigned seed);

    void beginModule(const std::string& module);
    // Shown as it comes; quiet shows the failures alone.
    void add(const Result& result);
    void endModule();

    // The count and the document; answers the exit status, 1 when any check failed.
    int finish();

private:
    bool json_;
    int strictness_;
    unsigned seed_;
    std::FILE* text_;
    int passed_ = 0, failed_ = 0, skipped_ = 0;
    Json j_;
};

} // namespace cli::validate
