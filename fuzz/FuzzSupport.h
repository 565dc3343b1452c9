#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target shares: the game and user folders (a fresh temporary folder,
// made once per process) through which the loaders read and write their files.
namespace FuzzSupport {

// Makes the folders on the first call; later calls do nothing.
void Setup();
// The temporary user folder on disk ("user:" in engine names).
const std::string& UserDir();
// Writes bytes to a file of the user folder, replacing it.
void WriteUserFile(const std::string& name, const uint8_t* data, size_t size);

} // namespace FuzzSupport
