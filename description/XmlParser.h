// Reader of the UI description: an XML text of parameter, resource, template
// and control elements inside an implicit <start> root. Several parses of one
// reader continue the same document; the four tables accumulate by name,
// except the control records and the container numbers, which every parse
// starts afresh.
#pragma once

#include "description/ControlRecord.h"
#include "description/ExpatParser.h"
#include "description/ParameterRecord.h"

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

struct ResourceEntry {
    std::string name;
    std::string path; // stored only
    std::string type; // "BITMAP", "PNG", "CURSOR" or "ICON"
    int id = -1;
    int id2x = -1; // the same picture at twice the size ("id2x"), -1 none
};

struct TemplateEntry {
    std::string name;
    std::string background; // name of a resource entry
    int id = -1;
};

class XmlParser : public ExpatParser {
public:
    // Most tracks a parameter element may ask for; more are cut to this.
    static constexpr std::int32_t kMaxTracks = 128;

    XmlParser();
    ~XmlParser() override;

    // Reads the stream up to its first zero byte and adds it to the document.
    // Throws std::runtime_error with expat's message, " at line " and the line
    // (counted within this text) when the text is not well-formed; the tables
    // and the open elements are then as before the call.
    void parse(std::istream& in);
    void parse(std::string_view text);

    // What the last parse found wrong but read past, each ending in " at line "
    // and the line within that text: 'Parameter "Gain" not found! at line 7'
    // for a control naming an unknown parameter. The reader prints nothing;
    // its user shows them.
    const std::vector<std::string>& getWarnings() const { return warnings; }

    // Id of the resource entry the template names as background, -1 for none.
    int getBackgroundId() const;

    int getParameterCount() const { return static_cast<int>(s.parameters.size()); }
    void copyParameters(ParameterRecord* out) const;
    int getControlCount() const { return static_cast<int>(s.controls.size()); }
    void copyControls(ControlRecord* out) const;
    int getResourceCount() const { return static_cast<int>(s.resources.size()); }
    void copyResourceIds(std::int32_t* out) const;

    const std::vector<ParameterRecord>& getParameters() const { return s.parameters; }
    const std::vector<ControlRecord>& getControls() const { return s.controls; }
    const std::vector<ResourceEntry>& getResources() const { return s.resources; }
    const std::vector<TemplateEntry>& getTemplates() const { return s.templates; }

    // Replaces the two-character escapes of a tooltip ("\n", "/e" for é ...)
    // in place; the accented letters come out in Latin-1.
    static void convertToolTip(char* text);

protected:
    void startElement(const char* name, const char** attributes) override;
    void endElement(const char* name) override;

private:
    struct State {
        std::vector<ParameterRecord> parameters;
        std::vector<ResourceEntry> resources;
        std::vector<TemplateEntry> templates;
        std::vector<ControlRecord> controls;
        std::vector<std::string> elements; // open elements, innermost last
        int depth = 0;
        ParameterRecord parameterTemplate; // every parameter starts from it
        std::string background;
        int containerCount = 0;
        int currentContainer = -1;
    };

    void readEncoding(const char** attributes);
    void readParameter(const char** attributes);
    void readResource(const char* element, const char** attributes);
    void readTemplate(const char** attributes);
    void readControl(const char* element, const char** attributes);
    void storeParameter(const ParameterRecord& record);
    void sortParameters();
    int findResourceId(const char* name) const;
    std::string parentElement() const;

    void feedText(const char* data, int size);

    // Line of the current element within the text being parsed.
    long textLine() const { return errorLine() - firstLine + 1; }

    State s;
    std::vector<std::string> warnings;
    long firstLine = 1;     // the document's line where the current text starts
    bool replaying = false; // re-opening elements after a failed parse
};
