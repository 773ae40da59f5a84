// A global each thread has its own of: the state a recording writes per
// object, so that several threads can record into the display list at once.
// Every program links the libraries in statically, so the local-exec model
// holds and each access is one %fs load; constinit spares every access from
// another file a call that would initialise it.
#pragma once

#define DRAV_EXTERN_PER_THREAD [[gnu::tls_model("local-exec")]] extern thread_local constinit
