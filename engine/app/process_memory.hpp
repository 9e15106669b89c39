// How the game's process takes memory from the system. Pictures, sounds and the drawing
// library's textures come and go in large blocks; left to its own devices the allocator soon
// keeps such blocks in the heap after they are freed, where they hold pages nobody uses.
#pragma once

#include <cstddef>

namespace Engine {

// Blocks of at least this many bytes are mapped from the system and given back when freed.
constexpr std::size_t kLargeBlockBytes = std::size_t(128) << 10;

// Keeps blocks of kLargeBlockBytes or more out of the heap for the rest of the process (on
// C libraries without the setting, nothing changes). Call once, before the game starts.
void ReturnLargeBlocksWhenFreed();

}  // namespace Engine
