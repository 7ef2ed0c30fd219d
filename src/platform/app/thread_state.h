// What a thread the libraries did not start must do before it ends.
#pragma once

namespace gw {

// Frees what SDL keeps for the calling thread (its error text, for one): SDL
// frees it by itself only for threads it started.
void ReleaseThreadState();

}  // namespace gw
