#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

// The container every saving class writes its run-time state into as named values, and
// reads it back from. Values live in one memory pool shared by all documents; the parsed
// content of the last Parse/ParseText lives in a shared document until the next
// serialisation or parse, so pointers from FindValue are valid only until then.
//
// Documents are short-lived: a save or a load constructs its documents, uses them and
// destroys them. When the last living document goes, the pool is freed (and the output
// buffers, when larger than 4 MB), so each save and each load runs in its own pool and memory
// does not grow over a run; nothing read from a document may be kept past the last document's
// lifetime.
//
// Puts go to the current object when one is set, else to the document's root; Gets read
// the current object only. A Get that fails leaves its output untouched.
//
// Stored form under a key K: the compact JSON text {"K":{...}}, compressed whole with zlib
// behind a 4-byte little-endian size word (an allocation bound for the text).
class cSaveDocument {
public:
    using Value = rapidjson::Value;

    cSaveDocument();
    ~cSaveDocument();
    cSaveDocument(const cSaveDocument&) = delete;
    cSaveDocument& operator=(const cSaveDocument&) = delete;

    // Each Put appends a member; a second Put of the same key adds a second member, and
    // Gets find the first.
    void PutBool(const std::string& key, bool value);
    void PutInt(const std::string& key, int value);
    void PutUInt(const std::string& key, unsigned value);
    void PutFloat(const std::string& key, float value);
    void PutString(const std::string& key, const std::string& value);
    // Moves value (another document's root, say) in under key; the source is left null.
    void PutValue(const std::string& key, Value* value);

    // Strict types: an integer member does not read as float and a double not as int.
    bool GetBool(const std::string& key, bool* out);
    bool GetInt(const std::string& key, int* out);
    bool GetUInt(const std::string& key, unsigned* out);
    bool GetFloat(const std::string& key, float* out);
    bool GetString(const std::string& key, std::string* out);

    // The first member named key of the current object, or null. An object of many members
    // is indexed by name on its first lookup, so reading all its members is linear.
    Value* FindValue(const std::string& key);
    // The name of the index-th member of the current object; "" when out of range.
    std::string GetKeyAt(unsigned index);

    // The document's own root (put it into a parent with PutValue) and its current object.
    // Both hand out a writable value, so asking for one forgets what lookups knew of the
    // object's names: changes made through a value kept across later lookups are not seen
    // until the value is asked for again. (FindValue's results are not covered: a parent's
    // lookups stay linear while each child is read through its own document.)
    Value* GetRoot() {
        ForgetLookups();
        return &mRoot;
    }
    Value* GetCurrentObject() {
        ForgetLookups();
        return mCurrent;
    }
    // Binds a nested object (found with a parent's FindValue) for reading; null unbinds.
    void SetCurrentObject(Value* object) {
        ForgetLookups();
        mCurrent = object;
    }

    // Produces the stored form of the current object (or root) under key. The bytes stay
    // owned by this document until the next Serialize or Parse. The content is moved out:
    // afterwards the document is empty. False (logged) when compression fails.
    bool Serialize(const std::string& key, const uint8_t** data, size_t* size);
    // Reads a stored form back and makes the member named key current. False (logged) for
    // a blob too short, a size word beyond the limit or beyond what the stream's bytes can
    // inflate to, or a stream that does not inflate.
    bool Parse(const uint8_t* data, size_t size, const std::string& key);
    // Parses JSON text and makes the member named key current (none when absent). False
    // (logged) when the text does not parse or nests deeper than kMaxDepth; the current
    // object is then unchanged.
    bool ParseText(const std::string& key, const char* text);
    bool ParseText(const std::string& key, const char* text, size_t length);

    // The size word the stored form carries for a text of length bytes.
    static uint32_t SizeWordFor(size_t length);
    // Size words above this are refused when reading: a stored file is not trusted.
    static constexpr uint32_t kMaxTextSize = 256u * 1024u * 1024u;
    // Arrays and objects nested deeper than this are refused when reading: the parser and the
    // writer recurse per level. A saved object tree of the loader's 256 levels stays far below.
    static constexpr size_t kMaxDepth = 1024;
    // Deflate's largest expansion: one compressed byte inflates to at most this many.
    static constexpr uint64_t kMaxInflateRatio = 1032;
    // The largest size word a stored form of size bytes (size word included) can carry:
    // the word of the longest text its stream could inflate to.
    static uint64_t MaxSizeWordFor(size_t size);

    // Bytes the shared memory pool holds now (its capacity); 0 while no document lives.
    static size_t GetPoolCapacity();
    // Bytes the two output buffers of Serialize (the text and its compressed form) hold now.
    // They are kept between saves while each holds at most kKeptOutputCapacity, so that every
    // save does not grow them again; larger ones are freed when the last document goes.
    static size_t GetOutputCapacity();
    static constexpr size_t kKeptOutputCapacity = 4u * 1024u * 1024u;

private:
    Value* WriteTarget() { return mCurrent ? mCurrent : &mRoot; }
    void Append(const std::string& key, Value& value);
    const Value* Find(const std::string& key);
    void DropIndex() { mIndexed = nullptr; }
    // The name index and the "member after the last match" shortcut, both rebuilt on the next lookup.
    void ForgetLookups() {
        DropIndex();
        mCursor = 0;
    }
    void BuildIndex();

    // Objects up to this many members are searched; larger ones get a name index.
    static constexpr rapidjson::SizeType kIndexFrom = 24;

    rapidjson::MemoryPoolAllocator<>* mAllocator;
    Value mRoot;
    Value* mCurrent = nullptr;
    Value* mLastFound = nullptr;
    std::vector<uint8_t> mData;
    // The name index of one object, valid while that object's member array is where it was
    // and of the same length: an open-addressed table of member positions + 1 (0 is empty),
    // the first member of each name only. Lookups try the member after the last match first
    // (members are mostly read in the order they were written); that shortcut is taken only
    // when no name repeats, so that the first member of a name is always the one found.
    const Value* mIndexed = nullptr;
    const void* mIndexedMembers = nullptr;
    rapidjson::SizeType mIndexedCount = 0;
    std::vector<rapidjson::SizeType> mSlots;
    bool mNamesUnique = true;
    rapidjson::SizeType mCursor = 0;
};
