/*
 * Turns text from an X resource database or from the environment into a scale factor, with 0
 * standing for no usable answer. Both entry points send their text through the same strict number
 * parser and the same range check, so a caller only has to test for a result above 0.
 */
#include "platform/ScreenScale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

constexpr double kReferenceDpi = 96.0;
// Beyond any screen: a value out there is a typing error, not a scale.
constexpr double kLargestFactor = 16.0;

// A plain decimal number filling the whole text (spaces around allowed), or 0.
double positiveNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    // The cap leaves room in the buffer for the terminator, which strtod needs and a string_view
    // does not supply.
    if (text.empty() || text.size() > 32)
        return 0.0;
    char buffer[40];
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    char* end = nullptr;
    const double value = std::strtod(buffer, &end);
    // Anything after the number rejects the whole text: "96dpi" gives 0, not 96.
    if (end != buffer + text.size() || !std::isfinite(value) || value <= 0.0)
        return 0.0;
    return value;
}

double usableFactor(double factor) { return factor > 0.0 && factor <= kLargestFactor ? factor : 0.0; }

} // namespace

double scaleFromResourceText(const char* resources)
{
    if (!resources)
        return 0.0;
    std::string_view rest(resources);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        constexpr std::string_view kName = "Xft.dpi";
        if (line.substr(0, kName.size()) != kName)
            continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() != ':')
            continue;
        line.remove_prefix(1);
        // The first Xft.dpi line with a colon decides, even when its value is unusable;
        // "Xft.dpi:\t144" gives 144 / 96 = 1.5.
        return usableFactor(positiveNumber(line) / kReferenceDpi);
    }
    return 0.0;
}

double scaleFromEnvironment()
{
    for (const char* name : {"GDK_SCALE", "QT_SCALE_FACTOR"})
        if (const char* value = std::getenv(name))
            if (const double factor = usableFactor(positiveNumber(value)); factor > 0.0)
                return factor;
    return 0.0;
}

} // namespace platform
