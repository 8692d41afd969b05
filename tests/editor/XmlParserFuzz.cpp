// libFuzzer target: the description reader on arbitrary text. Each input is
// parsed twice by one reader (as the editor reads a description at creation
// and again at every opening), then the tables are copied out.
#include "description/XmlParser.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    XmlParser parser;
    for (int pass = 0; pass < 2; ++pass) {
        try {
            parser.parse(text);
        } catch (const std::runtime_error&) {
        }
    }
    std::vector<ParameterRecord> parameters(static_cast<std::size_t>(parser.getParameterCount()));
    parser.copyParameters(parameters.data());
    std::vector<ControlRecord> controls(static_cast<std::size_t>(parser.getControlCount()));
    parser.copyControls(controls.data());
    std::vector<std::int32_t> ids(static_cast<std::size_t>(parser.getResourceCount()));
    parser.copyResourceIds(ids.data());
    (void)parser.getBackgroundId();
    return 0;
}
