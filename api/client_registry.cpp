#include "api/client_registry.h"

#include "api/api_calls.h"
#include "api/custom_event.h"
#include "store/files.h"

namespace drav {

ClientRec* client_table = nullptr;
std::uint32_t* api_entries = nullptr;
std::int16_t num_clients = 0;
std::int16_t current_client[client_stack_size] = {};
std::int16_t clientptr = -1;
std::uint16_t opened = 0;

namespace {

// The application's own resource file, where clients would come from.
constexpr std::int16_t app_resource_file = 1;
constexpr std::uint16_t recorded_mask[2] = {0xF7FF, 0xFFFB};  // all but 11 (idle) and 18 (platform event)

void release_tables() {
    xfree(&client_table);
    xfree(&api_entries);
    num_clients = 0;
    clientptr = -1;
}

// Null unless a recorded client is current, which nothing in the program
// arranges: the calls then leave everything as it was.
ClientRec* current() {
    if (!client_table || clientptr < 0 || clientptr >= client_stack_size) return nullptr;
    const std::int16_t slot = current_client[clientptr];
    if (slot < 0 || slot >= num_clients) return nullptr;
    return &client_table[slot];
}

bool code_ok(std::int16_t code) { return static_cast<std::uint16_t>(code) <= max_event_code; }

int record_client(void* resource, std::int16_t file) {
    // Slots past the table's end are not recorded: they would write past it.
    if (!client_table || num_clients >= max_clients) return 0;
    ClientRec& c = client_table[num_clients];
    c.resource_file = file;
    c.mask[0] = recorded_mask[0];
    c.mask[1] = recorded_mask[1];
    c.reserved = 0;
    c.resource = resource;
    c.memory = 0;
    ++num_clients;
    return 1;
}

}  // namespace

void setuphooks() {
    // A run before this one in the process that never reached its quit.
    release_tables();
    client_table = static_cast<ClientRec*>(getmemory(static_cast<std::int32_t>(sizeof(ClientRec) * max_clients)));
    api_entries = static_cast<std::uint32_t*>(getmemory(static_cast<std::int32_t>(sizeof(std::uint32_t) * api_entry_slots)));
    // Half a registry is none: every per-client call then refuses.
    if (!client_table || !api_entries) release_tables();
    // The application's resources carry no client records, so the scan of
    // them records nothing; clients come only from outside the program.
    custom_event(0, 0, 0, 0, "", nullptr);
    opened = 1;
}

void closehooks() {
    if (!opened) return;
    custom_event(6, 0, 0, 0, "", nullptr);
    // Client files other than the application's own would be closed here;
    // none is ever opened.
    release_tables();
}

int test_record_client(void* resource) { return record_client(resource, app_resource_file); }

int test_push_client(std::int16_t slot) {
    if (clientptr + 1 >= client_stack_size) return 0;
    current_client[++clientptr] = slot;
    return 1;
}

void test_reset_registry() {
    release_tables();
    opened = 0;
}

// ---- The current client's calls ----

std::int16_t api_enable_event(std::int16_t code) {
    ClientRec* c = current();
    if (!code_ok(code) || !c) return 0;
    c->mask[code / 16] = static_cast<std::uint16_t>(c->mask[code / 16] | (1u << (code % 16)));
    return 1;
}

std::int16_t api_disable_event(std::int16_t code) {
    ClientRec* c = current();
    if (!code_ok(code) || !c) return 0;
    c->mask[code / 16] = static_cast<std::uint16_t>(c->mask[code / 16] & ~(1u << (code % 16)));
    return 1;
}

void api_enable_allevents() {
    if (ClientRec* c = current()) c->mask[0] = c->mask[1] = 0xFFFF;
}

void api_disable_allevents() {
    if (ClientRec* c = current()) c->mask[0] = c->mask[1] = 0;
}

std::int16_t api_get_event(std::int16_t code, std::int16_t* on) {
    ClientRec* c = current();
    if (!code_ok(code) || !c || !on) return 0;
    *on = (c->mask[code / 16] >> (code % 16)) & 1;
    return 1;
}

void api_get_ourMemory(std::uint32_t* memory) {
    if (ClientRec* c = current(); c && memory) *memory = c->memory;
}

void api_set_ourMemory(std::uint32_t memory) {
    if (ClientRec* c = current()) c->memory = memory;
}

void api_set_allourMemory(std::uint32_t memory) {
    ClientRec* c = current();
    if (!c) return;
    const std::int16_t file = c->resource_file;
    for (int i = 0; i < num_clients; ++i)
        if (client_table[i].resource && client_table[i].resource_file == file) client_table[i].memory = memory;
}

}  // namespace drav
