/*
 * Connects expat's C callbacks to virtual member functions. The object itself is expat's user
 * data; each callback casts it back and goes through the friend class to the protected handlers. A
 * parser that could not be created stays null, and feeding and the error queries answer for that
 * case themselves.
 */
#include "description/ExpatParser.h"

#include <expat.h>

namespace {

struct Callbacks {
    static void start(void* user, const XML_Char* name, const XML_Char** attributes);
    static void end(void* user, const XML_Char* name);
};

} // namespace

class ExpatParserAccess {
public:
    static void start(ExpatParser* p, const char* name, const char** attributes)
    {
        p->startElement(name, attributes);
    }
    static void end(ExpatParser* p, const char* name) { p->endElement(name); }
};

namespace {

void Callbacks::start(void* user, const XML_Char* name, const XML_Char** attributes)
{
    ExpatParserAccess::start(static_cast<ExpatParser*>(user), name, attributes);
}

void Callbacks::end(void* user, const XML_Char* name)
{
    ExpatParserAccess::end(static_cast<ExpatParser*>(user), name);
}

} // namespace

ExpatParser::ExpatParser() { restart(); }

ExpatParser::~ExpatParser()
{
    if (parser)
        XML_ParserFree(parser);
}

void ExpatParser::restart()
{
    if (parser)
        XML_ParserFree(parser);
    parser = XML_ParserCreate(nullptr);
    if (parser) {
        // A new expat parser knows neither the object nor the handlers, so both are set again on
        // every restart.
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Callbacks::start, &Callbacks::end);
    }
}

bool ExpatParser::feed(const char* data, int size, bool isFinal)
{
    if (!parser)
        return false;
    return XML_Parse(parser, data, size, isFinal ? 1 : 0) != XML_STATUS_ERROR;
}

std::string ExpatParser::errorText() const
{
    if (!parser)
        return "out of memory";
    // The error belongs to the current parser: read the text and line before restart, which frees
    // them with it.
    const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(parser));
    return text ? text : "unknown error";
}

long ExpatParser::errorLine() const
{
    return parser ? static_cast<long>(XML_GetCurrentLineNumber(parser)) : 0;
}
