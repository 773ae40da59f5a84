// The frame every object call of the extension interface puts around its
// work, so that the caller's current record survives the call, and the
// object type codes of the interface.
#pragma once

#include <cstdint>

#include "store/records.h"

namespace drav {

extern ObjectRec save_info;      // the caller's current record
extern std::int16_t save_index;  // the record that copy belongs to
extern std::uint16_t restore;    // a saved record waits to be put back

// Opens the frame for a call that works on record n (0: a new record or none).
void xsaveinfo(std::int16_t n);
// Closes it; n is the record the call worked on.
void xrestoreinfo(std::int16_t n);

// The type code of the record in `info`.
std::int16_t obj_what();
void xgetobj_type(std::int16_t* type);

// The frame opened for record n and the object test passed (a live object,
// its text joined in `textline`, of `kind` unless kind is 0); the frame
// closes when it goes.
class ApiFrame {
public:
    ApiFrame(std::int16_t n, int kind);
    ~ApiFrame();
    ApiFrame(const ApiFrame&) = delete;
    ApiFrame& operator=(const ApiFrame&) = delete;
    bool ok() const { return ok_; }

private:
    std::int16_t n_;
    bool ok_;
};

// For tests: a fresh frame state.
void test_reset_frame();

}  // namespace drav

namespace drav {

// Length-prefixed strings (byte 0 the length) to and from NUL-terminated
// ones: at most room - 1 characters reach out; at most room leave in.
void pstr_to_c(const unsigned char* in, char* out, int room);
void c_to_pstr(const char* in, int room, unsigned char* out);

}  // namespace drav
