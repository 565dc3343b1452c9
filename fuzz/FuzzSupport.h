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

#ifdef KV_LIBFUZZER
// The custom mutation of a stored save document (a little-endian size word, then a zlib
// stream): byte mutations seldom get past inflating, so the text is inflated, mutated with
// libFuzzer's own mutations and compressed again, under the size word sizeWord gives for the
// new text's length. Input that does not inflate, or whose new form would not fit in
// maxSize, gets a plain byte mutation instead. Returns the new size, as
// LLVMFuzzerCustomMutator does.
size_t MutateDeflatedText(uint8_t* data, size_t size, size_t maxSize, uint32_t (*sizeWord)(size_t));
#endif

} // namespace FuzzSupport
