// A module that reaches past its boundary.
#include <cstdint>
#include "api/api_calls.h"
#include "store/record_store.h"
