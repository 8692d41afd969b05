/*
 * Builds parameter, resource, template and control records from XML text fed to expat piece by
 * piece. All texts are parsed as children of one artificial root element that stays open for the
 * object's life, so records of several descriptions add up in the state s. The element handlers
 * keep a stack of open names and choose the record reader by element and parent. A failed parse
 * puts s back as it was and rebuilds expat's position to match. Within a text, parameters and
 * resources must come before the controls that name them, because names are looked up as each
 * control is read.
 */
#include "description/XmlParser.h"

#include "vst/CopyText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Also the end test of both parse functions: a piece shorter than this is the last one.
constexpr int kPieceBytes = 512;

// Texts go into fixed fields, cut to the field's width minus one.
using vst::copyText;

const char* skipSpace(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    return p;
}

// Decimal numbers as in the C locale, whatever the process's locale is.
bool readFloat(const char* text, float& out)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are passed over
    // first. Text after the number is ignored, and out keeps its value when no number can be read.
    const char* p = skipSpace(text);
    if (*p == '+')
        ++p;
    float v = 0;
    auto r = std::from_chars(p, p + std::strlen(p), v);
    if (r.ec != std::errc())
        return false;
    out = v;
    return true;
}

bool readInt(const char* text, std::int32_t& out)
{
    // Reading stops at the first character that is no digit: "12.7" gives 12. A number too large
    // for 32 bits counts as a failure and leaves out alone.
    const char* p = skipSpace(text);
    if (*p == '+')
        ++p;
    std::int32_t v = 0;
    auto r = std::from_chars(p, p + std::strlen(p), v);
    if (r.ec != std::errc())
        return false;
    out = v;
    return true;
}

int styleOf(const char* word)
{
    if (std::strcmp(word, "automatable") == 0)
        return 0;
    if (std::strcmp(word, "controlable") == 0)
        return 1;
    if (std::strcmp(word, "external") == 0)
        return 2;
    // Any other word, a misspelt one included, counts as the last style.
    return 3;
}

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

} // namespace

XmlParser::XmlParser()
{
    s.parameterTemplate = ParameterRecord{};
    // Opens the artificial root. It becomes elements[0] and is closed only in the destructor.
    feedText("<start>", 7);
}

// Done in this destructor's body, while the virtual handlers still reach this class; the base
// destructor then frees the parser.
XmlParser::~XmlParser() { feed("</start>", 8, true); }

void XmlParser::feedText(const char* data, int size) { feed(data, size, false); }

void XmlParser::parse(std::string_view text)
{
    // Copied before anything is cleared, so a failed parse also gets back the controls and
    // container count of the one before.
    const State saved = s;
    // Control records and container numbers start afresh with every parse.
    s.controls.clear();
    s.containerCount = 0;
    warnings.clear();
    // Taken before the first piece is fed: expat keeps counting lines through all the texts it is
    // given, and this is where the present one starts.
    firstLine = errorLine();

    std::size_t pos = 0;
    for (;;) {
        std::size_t n = std::min<std::size_t>(kPieceBytes, text.size() - pos);
        const char* piece = text.data() + pos;
        // A zero byte ends the text, which drops zero padding behind it. Nothing after the zero
        // reaches expat.
        const void* zero = std::memchr(piece, 0, n);
        const std::size_t used = zero ? static_cast<const char*>(zero) - piece : n;
        if (!feed(piece, static_cast<int>(used), false)) {
            // Composed before restart, which discards the parser that holds the error and its
            // line.
            const std::string message = errorText() + " at line " + std::to_string(textLine());
            // Start the document again where it stood before this parse.
            restart();
            // While this is set, startElement only records names, so reopening the elements
            // creates no records.
            replaying = true;
            feedText("<start>", 7);
            // Starts at 1 because the root has just been fed. With saved elements "start" and "a",
            // expat receives "<start>" and then "<a>".
            for (std::size_t i = 1; i < saved.elements.size(); ++i) {
                const std::string open = "<" + saved.elements[i] + ">";
                feedText(open.data(), static_cast<int>(open.size()));
            }
            replaying = false;
            // Comes after the replay, which pushed its names on top of those the failed text had
            // left; the assignment replaces that stack together with all the records.
            s = saved;
            throw std::runtime_error(message);
        }
        pos += n;
        // 1000 bytes go as 512 and 488. A text of exactly 1024 needs a third, empty piece to end
        // the loop.
        if (used < static_cast<std::size_t>(kPieceBytes))
            break;
    }
}

void XmlParser::parse(std::istream& in)
{
    std::string text;
    char piece[kPieceBytes];
    // A short last read sets the stream's fail state but still delivers bytes; gcount keeps them
    // from being lost.
    while (in.read(piece, kPieceBytes) || in.gcount() > 0) {
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        const void* zero = std::memchr(piece, 0, got);
        if (zero) {
            text.append(piece, static_cast<const char*>(zero) - piece);
            break;
        }
        text.append(piece, got);
        if (got < static_cast<std::size_t>(kPieceBytes))
            break;
    }
    parse(std::string_view(text));
}

// -1 when no template gave a background, or when its name matches no resource.
int XmlParser::getBackgroundId() const
{
    return s.background.empty() ? -1 : findResourceId(s.background.c_str());
}

void XmlParser::copyParameters(ParameterRecord* out) const
{
    // The caller provides room for all the records; nothing here checks the size.
    std::copy(s.parameters.begin(), s.parameters.end(), out);
}

void XmlParser::copyControls(ControlRecord* out) const
{
    std::copy(s.controls.begin(), s.controls.end(), out);
}

void XmlParser::copyResourceIds(std::int32_t* out) const
{
    for (const ResourceEntry& e : s.resources)
        *out++ = e.id;
}

std::string XmlParser::parentElement() const
{
    // The element being started or ended is the last one on the stack.
    return s.elements.size() >= 2 ? s.elements[s.elements.size() - 2] : std::string();
}

void XmlParser::startElement(const char* name, const char** attributes)
{
    // Pushed before parentElement is asked, which takes the last name but one as the parent.
    s.elements.emplace_back(name);
    ++s.depth;
    if (replaying)
        return;

    // The order of the tests matters: "encoding" is recognised anywhere, but otherwise any child
    // of "parameters" is a parameter whatever its element name. Only direct children of "template"
    // become controls.
    const std::string parent = parentElement();
    if (is(name, "encoding"))
        readEncoding(attributes);
    else if (parent == "parameters")
        readParameter(attributes);
    else if (parent == "resources" &&
             (is(name, "bitmap") || is(name, "png") || is(name, "cursor") || is(name, "icon")))
        readResource(name, attributes);
    else if (is(name, "template"))
        readTemplate(attributes);
    else if (parent == "template")
        readControl(name, attributes);
}

void XmlParser::endElement(const char* name)
{
    if (!replaying) {
        // Closing the list is what numbers the parameters, so controls that follow find final
        // indices.
        if (is(name, "parameters"))
            sortParameters();
        else if (is(name, "container"))
            s.currentContainer = -1;
    }
    if (s.depth > 0) {
        if (!s.elements.empty())
            s.elements.pop_back();
        --s.depth;
    }
}

void XmlParser::readEncoding(const char** a)
{
    // Changes the template record, so only parameters read afterwards carry the encoding. Just the
    // exact spelling "UTF8" sets the mark.
    for (; a[0]; a += 2) {
        if (is(a[0], "format"))
            s.parameterTemplate.utf8 = is(a[1], "UTF8") ? 1 : 0;
        else if (is(a[0], "locale"))
            copyText(s.parameterTemplate.locale, a[1]);
    }
}

void XmlParser::readParameter(const char** a)
{
    // Attributes that are absent or unreadable keep the template's values.
    ParameterRecord r = s.parameterTemplate;
    for (; a[0]; a += 2) {
        const char* key = a[0];
        const char* value = a[1];
        if (is(key, "min"))
            readFloat(value, r.min);
        else if (is(key, "max"))
            readFloat(value, r.max);
        else if (is(key, "default")) {
            // The default is also the starting value; an unreadable one leaves both as they were.
            if (readFloat(value, r.defaultValue))
                r.value = r.defaultValue;
        } else if (is(key, "step"))
            readFloat(value, r.step);
        else if (is(key, "name"))
            copyText(r.name, value);
        else if (is(key, "friendlyName"))
            copyText(r.friendlyName, value);
        else if (is(key, "label"))
            copyText(r.label, value);
        else if (is(key, "size"))
            readInt(value, r.size);
        else if (is(key, "nTracks"))
            readInt(value, r.nTracks);
        else if (is(key, "style"))
            r.style = styleOf(value);
    }
    // Waits until all attributes are read, so their order in the element does not matter.
    if (r.friendlyName[0] == '\0')
        copyText(r.friendlyName, r.name);
    r.nTracks = std::min(r.nTracks, kMaxTracks);

    storeParameter(r);
    const std::string base = r.name;
    // Further tracks get numbered names: "gain" with nTracks 3 yields "gain", "gain1" and "gain2".
    // With 0 or 1 there is only the base record. The copies differ from it in name alone.
    for (int t = 1; t < r.nTracks; ++t) {
        ParameterRecord copy = r;
        const std::string copyName = base + std::to_string(t);
        copyText(copy.name, copyName.c_str());
        storeParameter(copy);
    }
}

void XmlParser::storeParameter(const ParameterRecord& record)
{
    // The last definition of a name wins but keeps its place in the list, so reading a description
    // twice adds no duplicates. The new record has index -1 until the next sort.
    for (ParameterRecord& p : s.parameters) {
        if (std::strcmp(p.name, record.name) == 0) {
            p = record;
            return;
        }
    }
    s.parameters.push_back(record);
}

void XmlParser::sortParameters()
{
    // Groups the entries by style, automatable ones first; a record without a style attribute has
    // -1 and goes ahead of these. The sort must be stable: it keeps the description's order within
    // a style, and with it the tracks of a parameter side by side, as readControl expects.
    std::stable_sort(s.parameters.begin(), s.parameters.end(),
                     [](const ParameterRecord& a, const ParameterRecord& b) { return a.style < b.style; });
    for (std::size_t i = 0; i < s.parameters.size(); ++i)
        s.parameters[i].index = static_cast<std::int32_t>(i);
}

void XmlParser::readResource(const char* element, const char** a)
{
    ResourceEntry e;
    bool hasId = false;
    for (; a[0]; a += 2) {
        if (is(a[0], "name"))
            e.name = a[1];
        else if (is(a[0], "path"))
            e.path = a[1];
        else if (is(a[0], "id")) {
            std::int32_t id = -1;
            // An unreadable or negative id counts as none, and a number is assigned below.
            hasId = readInt(a[1], id) && id >= 0;
            e.id = id;
        } else if (is(a[0], "id2x")) {
            std::int32_t id = -1;
            e.id2x = readInt(a[1], id) && id >= 0 ? id : -1;
        }
    }
    // Numbered by the entries already held: the first resource gets 1001, the fourth 1004.
    if (!hasId)
        e.id = 1001 + static_cast<int>(s.resources.size());
    e.type = is(element, "bitmap")   ? "BITMAP"
             : is(element, "png")    ? "PNG"
             : is(element, "cursor") ? "CURSOR"
                                     : "ICON";

    // Unlike parameters, a repeated name changes nothing, so ids already handed out stay valid
    // when a description is read again.
    for (const ResourceEntry& held : s.resources)
        if (held.name == e.name)
            return; // the first entry of a name wins
    s.resources.push_back(std::move(e));
}

void XmlParser::readTemplate(const char** a)
{
    TemplateEntry t;
    bool hasBackground = false;
    for (; a[0]; a += 2) {
        if (is(a[0], "background")) {
            t.background = a[1];
            hasBackground = true;
        } else if (is(a[0], "name"))
            t.name = a[1];
    }
    // The latest template with this attribute decides the background; one without it leaves the
    // earlier choice, and an empty one clears it.
    if (hasBackground)
        s.background = t.background;
    for (TemplateEntry& held : s.templates) {
        if (held.name == t.name) {
            // A known name takes over the new background but keeps its id.
            held.background = t.background;
            return;
        }
    }
    t.id = 2001 + static_cast<int>(s.templates.size());
    s.templates.push_back(std::move(t));
}

int XmlParser::findResourceId(const char* name) const
{
    // Names must match exactly, case included.
    for (const ResourceEntry& e : s.resources)
        if (e.name == name)
            return e.id;
    return -1;
}

void XmlParser::readControl(const char* element, const char** a)
{
    // Raised before use, so the first container of a parse is 1. The number stays in force until
    // the container's end tag sets it back to -1.
    if (is(element, "container"))
        s.currentContainer = ++s.containerCount;

    ControlRecord r;
    r.container = s.currentContainer;
    r.tag = static_cast<std::int32_t>(s.controls.size());
    copyText(r.type, element);

    for (; a[0]; a += 2) {
        const char* key = a[0];
        const char* value = a[1];
        if (is(key, "size")) {
            // Fills the fields in order and stops at the first that does not match: "10,20" sets x
            // and y and leaves width and height at the record's defaults.
            std::sscanf(value, "%d,%d,%d,%d", &r.x, &r.y, &r.width, &r.height);
        } else if (is(key, "parameter")) {
            auto found =
                std::find_if(s.parameters.begin(), s.parameters.end(),
                             [&](const ParameterRecord& p) { return std::strcmp(p.name, value) == 0; });
            // An unknown parameter is only a warning: the control keeps its default parameter, and
            // its other attributes are still read.
            if (found == s.parameters.end()) {
                warnings.push_back("Parameter \"" + std::string(value) + "\" not found! at line " +
                                   std::to_string(textLine()));
                continue;
            }
            r.parameter = found->index;
            // nTracks 0 still means one entry, hence the minimum of 1. With 3 tracks the entry
            // found and the two after it are bound to this control, which relies on the tracks
            // being neighbours.
            const int tracks = std::max(1, static_cast<int>(found->nTracks));
            for (int t = 0; t < tracks && found != s.parameters.end(); ++t, ++found)
                found->controlIndex = r.tag;
        } else if (is(key, "background")) {
            // An empty name leaves the id at its default, while a name that matches no resource
            // stores -1 without a warning. The three other bitmap attributes work alike.
            if (*value)
                r.backgroundId = findResourceId(value);
        } else if (is(key, "handle")) {
            if (*value)
                r.handleId = findResourceId(value);
        } else if (is(key, "handleOver")) {
            if (*value)
                r.handleOverId = findResourceId(value);
        } else if (is(key, "backgroundOver")) {
            if (*value)
                r.backgroundOverId = findResourceId(value);
        } else if (is(key, "group")) {
            if (*value) {
                // Copied first, so the count compares names cut to the same width. The value is
                // the number of group members already held: 0 for the first, 1 for the second.
                copyText(r.groupName, value);
                r.groupValue = static_cast<std::int32_t>(
                    std::count_if(s.controls.begin(), s.controls.end(), [&](const ControlRecord& c) {
                        return std::strcmp(c.groupName, r.groupName) == 0;
                    }));
            }
        } else if (is(key, "fontsize")) {
            readInt(value, r.fontSize);
        } else if (is(key, "drawMode")) {
            float mode = 0;
            // Read as a float and truncated, so "2.7" gives 2. The bounds keep the cast within 32
            // bits, where it is defined; a NaN fails them as well.
            if (readFloat(value, mode) && mode > -2147483648.0f && mode < 2147483648.0f)
                r.drawMode = static_cast<std::int32_t>(mode);
        } else if (is(key, "alpha")) {
            readFloat(value, r.alpha);
        } else if (is(key, "base")) {
            readFloat(value, r.base);
        } else if (is(key, "name")) {
            copyText(r.name, value);
        } else if (is(key, "style")) {
            copyText(r.style, value);
        } else if (is(key, "ButtonText")) {
            copyText(r.buttonText, value);
        } else if (is(key, "ToolTip")) {
            if (*value) {
                // The escapes are replaced in the copy, so the cut to the field's width counts
                // each of them as two characters.
                copyText(r.toolTip, value);
                convertToolTip(r.toolTip);
                r.bHasToolTip = true;
            }
        } else if (is(key, "fgColor")) {
            copyText(r.fgColor, value);
        } else if (is(key, "bgColor")) {
            copyText(r.bgColor, value);
        }
    }

    for (ControlRecord& held : s.controls) {
        if (std::strcmp(held.name, r.name) == 0) {
            held = r;
            return;
        }
    }
    s.controls.push_back(r);
}

// Replaces two-character escapes by single bytes in place. The text can only shrink, so it needs
// no capacity: "caf/e" becomes four characters, the last one 0xE9.
void XmlParser::convertToolTip(char* text)
{
    struct Escape {
        char first, second;
        unsigned char result;
    };
    static const Escape kEscapes[] = {
        {'\\', 'n', '\n'}, {'\\', 'e', 0xE8}, {'\\', 'E', 0xC8}, {'/', 'e', 0xE9},  {'/', 'E', 0xC9},
        {'!', 'e', 0xEA},  {'!', 'E', 0xCA},  {'\\', 'a', 0xE0}, {'\\', 'A', 0xC0}, {'/', 'a', 0xE1},
        {'/', 'A', 0xC1},  {'/', 'u', 0xFB},  {'/', 'U', 0xDB},  {'\\', 'u', 0xF9}, {'\\', 'U', 0xD9},
        {'/', 'o', 0xF4},  {'/', 'O', 0xD4},  {'%', 'e', 0xEB},  {'%', 'E', 0xCB},  {'%', 'i', 0xEF},
        {'%', 'I', 0xCF},  {'/', 'c', 0xE7},  {'/', 'C', 0xC7},  {'%', 'a', 0xE4},  {'%', 'A', 0xC4},
        {'%', 'o', 0xF6},  {'%', 'O', 0xD6},  {'%', 'u', 0xFC},  {'%', 'U', 0xDC},
    };
    std::size_t length = std::strlen(text);
    // Written as i + 1 < length because length - 1 would wrap around for an empty text. A replaced
    // byte is not examined again as the start of another escape.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        for (const Escape& e : kEscapes) {
            if (text[i] == e.first && text[i + 1] == e.second) {
                text[i] = static_cast<char>(e.result);
                // Moves the rest and its terminator: for a, backslash, n, b the match is at i = 1
                // with length 4, so 2 bytes move, the b and the zero.
                std::memmove(text + i + 1, text + i + 2, length - i - 1); // with the terminator
                --length;
                break;
            }
        }
    }
}
