// Files written whole or not at all: the bytes go to a temporary name in the same folder, are
// flushed to the disk, and only then take their final name. A reader never sees half a file, and
// a failure (a full disk, a folder without write rights) leaves nothing under the final name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace Engine {

enum class Replace { Allowed, Never };
// Flushed waits until the bytes and the new name are on the disk (a saved picture, a record).
// Cache leaves that to the system and removes an old file before the new one takes its name: a
// reader sees the file whole or not at all, but a crash or power cut may leave none, which suits
// files that can be fetched again (and spares the frame the waits).
enum class Durability { Flushed, Cache };

// Writes `bytes` to `path`. With Replace::Never an existing file of that name is left alone and
// the call fails (error "exists"), so a picture the player already has is never overwritten.
// False with the reason in *error when the file could not be written; the temporary file is
// removed then.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         Replace replace, std::string* error = nullptr,
                         Durability durability = Durability::Flushed);

}  // namespace Engine
