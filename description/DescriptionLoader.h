// Loading the UI description: the "BINARY" resource is fetched, deciphered
// with the module's key and read; its parameter records define the parameter
// table. Needs no window, no GUI kit and no plug-in: the plug-in defines its
// table through it when an instance is created, and the editor base loads through it and
// takes bitmaps, control records and its size from the reader.
//
// Threads: the host's user-interface thread (instance creation, the editor).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

class ParameterTable;
class XmlParser;

// Which description resources the plug-in has: ids first to last, the current
// one read for bitmaps, controls and parameters.
struct UIDescriptionInfo {
    std::int32_t firstId = -1;
    std::int32_t currentId = -1;
    std::int32_t lastId = -1;
    char name[64] = {}; // stored only
};

class DescriptionLoader {
public:
    // Caption of the description's error messages.
    static constexpr const char* kMessageCaption = "Trisect";

    // The records define table (not owned; null: they define nothing). info
    // may be null: then there is no description.
    DescriptionLoader(ParameterTable* table, const UIDescriptionInfo* info);
    ~DescriptionLoader();
    DescriptionLoader(const DescriptionLoader&) = delete;
    DescriptionLoader& operator=(const DescriptionLoader&) = delete;

    // Creation-time reading, done once: every description from first to last
    // id, then the current one again, whose parameter records define the
    // table with the values reset to the defaults. True when the current one
    // was read. A later call reads nothing and answers as the first did; so an
    // editor given the plug-in's loader does not read the description again.
    bool initFromDescription();

    // Fetches, deciphers and reads the description resource with that id.
    // Failures ("Resource Not Found", or "Error 21: " and the reader's message
    // with its line for an unreadable text) show a message box; the reader
    // keeps what it had and the answer is false. What the reader read past
    // shows a box "Warning!" each.
    bool read(int resourceId);
    // read's three steps, for a caller that deciphers on its own: the
    // resource's bytes appended to enciphered, the decipher, the reading.
    bool fetch(int resourceId, std::ostream& enciphered);
    // Deciphers all of input into output with the module's key, 16-byte
    // blocks in code book mode.
    void decipher(std::istream& input, std::ostream& output);
    bool parse(std::istream& text);

    // The reader's parameter records to the table's defineAll.
    void defineParameters(bool keepValues);

    // The reader: null before the first reading; kept until destruction, it
    // adds every reading to what earlier ones gave it.
    const XmlParser* getParser() const { return parser.get(); }
    ParameterTable* getTable() const { return table; }
    // The info given at construction (ids -1 and no name without one).
    const UIDescriptionInfo& getInfo() const { return info; }
    bool hasDescription() const { return described; }

private:
    ParameterTable* table = nullptr;
    std::unique_ptr<XmlParser> parser;
    UIDescriptionInfo info;
    bool described = false;
    bool initialized = false;
    bool currentRead = false;
};
