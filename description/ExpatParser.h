// Thin wrapper around an expat parser: element start and end handlers as
// virtual operations, incremental feeding, error text and line.
#pragma once

#include <string>

struct XML_ParserStruct;

class ExpatParser {
public:
    ExpatParser();
    virtual ~ExpatParser();

    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;

    // Passes one piece of the document; false when expat reports an error
    // (then errorText() and errorLine() say what and where).
    bool feed(const char* data, int size, bool isFinal);
    std::string errorText() const;
    long errorLine() const;

protected:
    // attributes: name, value, name, value, ..., null.
    virtual void startElement(const char* name, const char** attributes) {}
    virtual void endElement(const char* name) {}

    // Drops the parser and its document and starts a fresh one.
    void restart();

private:
    friend class ExpatParserAccess; // expat's C callbacks reach the handlers through it
    XML_ParserStruct* parser = nullptr;
};
