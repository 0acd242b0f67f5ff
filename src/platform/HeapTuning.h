#pragma once
// How the C library's heap hands memory back to the system.

namespace platform {

// Large blocks (window renders for the see-through shape, backing images)
// come from their own mappings and go back to the system when freed, and
// the helper threads share one heap beside the main thread's. Called once,
// first thing at start-up.
void tuneHeap();

} // namespace platform
