/*
 * Turns an embedded, enciphered resource into parameter definitions. Bytes flow through in-memory
 * streams from fetch to decipher to parse, and the one XmlParser that parse creates gathers the
 * results of successive readings. initFromDescription drives this for a range of ids and hands the
 * records to the table, but only if the current description could be read. Failures end in message
 * boxes and a false result, not in exceptions.
 */
#include "description/DescriptionLoader.h"

#include "description/Cast256Cipher.h"
#include "description/DescriptionKey.h"
#include "description/ParameterTable.h"
#include "description/XmlParser.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <exception>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An unreadable description: this code, then the reader's message with its line.
constexpr const char* kUnreadableDescription = "Error 21";
// Caption of what the reader read past.
constexpr const char* kWarningCaption = "Warning!";

} // namespace

DescriptionLoader::DescriptionLoader(ParameterTable* table, const UIDescriptionInfo* description)
    : table(table)
{
    if (description) {
        info = *description;
        described = true;
    }
}

DescriptionLoader::~DescriptionLoader() = default;

bool DescriptionLoader::initFromDescription()
{
    if (initialized)
        return currentRead;
    // Set before any reading, so a failed first attempt is not repeated either; later calls return
    // the stored currentRead.
    initialized = true;
    if (!described)
        return false;
    // A negative first id ends the loop at once. Results are ignored here: one unreadable
    // description does not stop the others.
    for (int id = info.firstId; id <= info.lastId && id >= 0; ++id)
        read(id);
    // Read last because every parse starts the control records afresh: after a successful read the
    // controls held are those of the current description, while parameters and resources of the
    // others remain.
    currentRead = read(info.currentId);
    if (currentRead)
        defineParameters(false);
    return currentRead;
}

bool DescriptionLoader::read(int resourceId)
{
    std::stringstream input(std::ios::in | std::ios::out | std::ios::binary);
    if (!fetch(resourceId, input))
        return false;
    std::stringstream output(std::ios::in | std::ios::out | std::ios::binary);
    decipher(input, output);
    return parse(output);
}

bool DescriptionLoader::fetch(int resourceId, std::ostream& enciphered)
{
    const platform::ResourceData resource = platform::loadResource("BINARY", resourceId);
    if (!resource) {
        // Nothing catches an exception across the host's call, so the failure
        // is shown instead and the load takes nothing.
        platform::messageBox(kMessageCaption, platform::kResourceNotFound);
        return false;
    }
    enciphered.write(reinterpret_cast<const char*>(resource.data),
                     static_cast<std::streamsize>(resource.size));
    return true;
}

void DescriptionLoader::decipher(std::istream& input, std::ostream& output)
{
    Cast256Cipher cipher;
    cipher.setKey(kDescriptionKey, 128);
    for (;;) {
        // Zeroed for each round, so a short last piece is padded with zeros before it is
        // decrypted. The output therefore grows in whole blocks: 20 bytes in give 32 out.
        std::uint8_t block[Cast256Cipher::kBlockBytes] = {};
        input.read(reinterpret_cast<char*>(block), sizeof block);
        const std::streamsize got = input.gcount();
        if (got <= 0)
            break;
        cipher.decryptBlock(block);
        output.write(reinterpret_cast<const char*>(block), sizeof block);
        if (got < static_cast<std::streamsize>(sizeof block))
            break;
    }
}

bool DescriptionLoader::parse(std::istream& text)
{
    if (!parser)
        parser = std::make_unique<XmlParser>();
    bool read = true;
    std::string failure;
    try {
        parser->parse(text);
    } catch (const std::exception& e) {
        read = false;
        failure = std::string(kUnreadableDescription) + ": " + e.what();
    }
    // Shown after a failure too: warnings collected before the error are still there.
    for (const std::string& warning : parser->getWarnings())
        platform::messageBox(kWarningCaption, warning.c_str());
    if (!read)
        platform::messageBox(kMessageCaption, failure.c_str());
    return read;
}

void DescriptionLoader::defineParameters(bool keepValues)
{
    if (!table || !parser)
        return;
    // Sized first, since copyParameters writes every record without a bound of its own.
    std::vector<ParameterRecord> records(static_cast<std::size_t>(parser->getParameterCount()));
    parser->copyParameters(records.data());
    table->defineAll(records.data(), static_cast<int>(records.size()), keepValues);
}
