// Resources compiled into a module or executable, found by type and id.
//
// The CMake function trisect_embed_resources() (cmake/TrisectResources.cmake)
// turns files into a table that registers itself while the binary loads:
//
//   trisect_embed_resources(<target>
//       ENTRIES "PNG 1001 path/to/knob.png" "BINARY 2001 ${CMAKE_BINARY_DIR}/ui.bin"
//       [DEPENDS <targets or files that produce inputs>])
//
// Types are strings compared exactly ("PNG", "BINARY"); ids are integers.
// Lookups are cheap, allocate nothing and may run on any thread once the
// binary is loaded.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct ResourceEntry {
    const char* type;
    int id;
    const unsigned char* data;
    std::size_t size;
};

// One table per embedding call; kept in a list inside the binary.
struct ResourceTable {
    const ResourceEntry* entries;
    int count;
    ResourceTable* next;
};

// Called by the generated tables at load time; answers true.
bool registerResourceTable(ResourceTable* table);

// The resource of that type and id, or null when there is none.
const ResourceEntry* findResource(const char* type, int id);

// Text of every failed lookup.
inline constexpr const char* kResourceNotFound = "Resource Not Found";

// A resource's bytes, or the reason it could not be had.
struct ResourceData {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::string error; // "" on success, else kResourceNotFound
    explicit operator bool() const { return data != nullptr; }
};

// Looks the resource up; on failure data is null and error says
// "Resource Not Found" with the type and id ("Resource Not Found: PNG 1001").
ResourceData loadResource(const char* type, int id);

} // namespace platform
