// The description's control records and the looks of an editor image,
// shared by the tests of the editor in real windows (X11 and Win32).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace editortest {

struct Record {
    std::string type, name;
    int x, y, w, h;
    // Integer division rounds an odd width down: x 10 and w 21 give 20.
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

// A file that cannot be opened gives an empty string, so the callers notice it as an element that
// is not found.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The control elements of the description's template.
inline std::vector<Record> records()
{
    const std::string xml = readFile(UI_XML);
    // Parameter and resource elements come before the template and also carry names; cutting here
    // keeps them out of the list.
    const std::size_t from = xml.find("<template");
    std::vector<Record> out;
    if (from == std::string::npos)
        return out;
    const std::string body = xml.substr(from);
    // Name must come first and size directly after it. An element knob with name "A" and size
    // "10,20,30,40" becomes type knob, name A, x 10, y 20, w 30, h 40; negative numbers are
    // accepted.
    const std::regex element(R"re(<(\w+) name="([^"]*)" size="(-?\d+),(-?\d+),(-?\d+),(-?\d+)")re");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), element); it != std::sregex_iterator();
         ++it)
        out.push_back({(*it)[1], (*it)[2], std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5]),
                       std::stoi((*it)[6])});
    return out;
}

// The tooltip text of a control of the description, its "\n" as line breaks.
inline std::string tooltip(const std::string& name)
{
    const std::string xml = readFile(UI_XML);
    // The name goes into the pattern as it stands, so it must hold no characters special to a
    // regex. [^>]* keeps the match inside one element.
    const std::regex element("<\\w+ name=\"" + name + "\"[^>]*ToolTip=\"([^\"]*)\"");
    std::smatch m;
    if (!std::regex_search(xml, m, element)) {
        ADD_FAILURE() << "no tooltip of " << name << " in the description";
        return {};
    }
    const std::string written = m[1];
    std::string text;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Only a backslash followed by n is turned into a line break, and the n is then skipped:
        // the four characters a, \, n, b become three. A backslash at the very end stays.
        const bool lineBreak = written[i] == '\\' && i + 1 < written.size() && written[i + 1] == 'n';
        text += lineBreak ? '\n' : written[i];
        i += lineBreak ? 1 : 0;
    }
    return text;
}

// An unknown name fails the test without ending it and returns a record of zeros, whose empty
// rectangle makes the counting functions below return 0.
inline Record record(const std::string& name)
{
    for (const Record& r : records())
        if (r.name == name)
            return r;
    ADD_FAILURE() << "no record " << name << " in the description";
    return {};
}

// A parameter's range from the description's parameter elements.
inline void parameterRange(const std::string& name, float& min, float& max)
{
    const std::string xml = readFile(UI_XML);
    const std::regex element("<param name=\"" + name + "\"[^>]*min=\"([-0-9.]+)\" max=\"([-0-9.]+)\"");
    std::smatch m;
    // ASSERT leaves only this function. The caller goes on with min and max unchanged, so it
    // should give them values beforehand.
    ASSERT_TRUE(std::regex_search(xml, m, element)) << name;
    min = std::stof(m[1]);
    max = std::stof(m[2]);
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const
    {
        // Rows follow each other without padding, three bytes to a pixel: in an image 100 wide, x
        // 5 and y 2 start at byte (2 * 100 + 5) * 3 = 615. Nothing is checked, so the caller must
        // stay inside the image.
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

// Distinct colours inside a rectangle.
inline int colours(const Image& image, const Record& r)
{
    std::vector<unsigned> seen;
    // The rectangle is clipped at the right and bottom edges only; x and y must not be negative.
    for (int y = r.y; y < r.y + r.h && y < image.height; ++y)
        for (int x = r.x; x < r.x + r.w && x < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            const unsigned c = (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end())
                seen.push_back(c);
            // The count stops at the 65th colour, so a result of 64 means 64 or more. This also
            // keeps the linear search short.
            if (seen.size() > 64)
                return 64;
        }
    return static_cast<int>(seen.size());
}

// Pixels inside a rectangle close to a colour.
inline int pixelsNear(const Image& image, const Record& r, int red, int green, int blue, int tolerance)
{
    // Each channel is compared by itself and the limit is included: red 100 with tolerance 10
    // accepts 90 to 110.
    int n = 0;
    for (int y = r.y; y < r.y + r.h && y < image.height; ++y)
        for (int x = r.x; x < r.x + r.w && x < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            if (std::abs(p[0] - red) <= tolerance && std::abs(p[1] - green) <= tolerance &&
                std::abs(p[2] - blue) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace editortest
