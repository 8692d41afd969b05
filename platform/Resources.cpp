/*
 * Keeps the embedded resource tables in one lock-free linked list and answers lookups by walking
 * it. Registration pushes a table at the head, so the table registered last is searched first.
 * loadResource() wraps findResource() and turns a miss into an error text.
 */
#include "platform/Resources.h"

#include <atomic>
#include <cstring>

namespace platform {
namespace {

// Filled by static initialisers while the binary loads, read-only afterwards.
std::atomic<ResourceTable*> tables{nullptr};

} // namespace

bool registerResourceTable(ResourceTable* table)
{
    if (!table)
        return false;
    ResourceTable* head = tables.load(std::memory_order_relaxed);
    do {
        // Linked again on each try, because a failed exchange reloads head; the release order
        // publishes next together with the table.
        table->next = head;
    } while (
        !tables.compare_exchange_weak(head, table, std::memory_order_release, std::memory_order_relaxed));
    return true;
}

const ResourceEntry* findResource(const char* type, int id)
{
    if (!type)
        return nullptr;
    for (ResourceTable* t = tables.load(std::memory_order_acquire); t; t = t->next)
        for (int i = 0; i < t->count; ++i)
            if (t->entries[i].id == id && std::strcmp(t->entries[i].type, type) == 0)
                return &t->entries[i];
    return nullptr;
}

ResourceData loadResource(const char* type, int id)
{
    ResourceData result;
    if (const ResourceEntry* e = findResource(type, id)) {
        result.data = e->data;
        result.size = e->size;
        return result;
    }
    result.error =
        std::string(kResourceNotFound) + ": " + (type ? type : "(null)") + " " + std::to_string(id);
    return result;
}

} // namespace platform
