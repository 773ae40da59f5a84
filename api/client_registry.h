// The registry of extension clients beside the broadcast: a bounded table of
// clients with an event mask and a memory word each, set up at start-up and
// taken down at quit. Nothing in the program loads or calls a client, so no
// client is ever current; the masks never filter the broadcast.
#pragma once

#include <cstdint>

namespace drav {

struct ClientRec {
    void* resource;              // the client's resource as loaded
    std::uint32_t memory;        // the client's own word; 0 when recorded
    std::int16_t resource_file;  // the resource file it came from
    std::uint16_t mask[2];       // bit n of the set: event code n
    std::int16_t reserved;
};

constexpr int max_clients = 40;
constexpr int api_entry_slots = 270;
constexpr int client_stack_size = 10;
constexpr std::int16_t max_event_code = 18;

extern ClientRec* client_table;      // `max_clients` slots; null when not set up
extern std::uint32_t* api_entries;   // `api_entry_slots` slots, never filled
extern std::int16_t num_clients;     // recorded slots from slot 0
extern std::int16_t current_client[client_stack_size];
extern std::int16_t clientptr;       // top of `current_client`; -1 empty
extern std::uint16_t opened;         // the registry was set up

// Builds the registry and tells the modules the program has started (event 0).
void setuphooks();
// Tells the modules the program ends (event 6) and takes the registry down.
void closehooks();

// For tests: records a client as the start-up scan would (0 when the table
// is full or missing), makes a recorded slot current, and leaves the
// registry as a fresh process finds it.
int test_record_client(void* resource);
int test_push_client(std::int16_t slot);
void test_reset_registry();

}  // namespace drav
