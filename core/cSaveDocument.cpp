#include "core/cSaveDocument.h"

#include "framework/kvWriteDbg.h"

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string_view>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>

namespace {

// NaN and infinities round-trip as NaN/Infinity instead of breaking the whole text.
constexpr unsigned kParseFlags = rapidjson::kParseNanAndInfFlag;
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

// One document and one output buffer for the whole program; every value lives in the
// document's pool.
rapidjson::Document& SharedDocument() {
    static rapidjson::Document document(rapidjson::kObjectType);
    return document;
}

rapidjson::StringBuffer& SharedBuffer() {
    static rapidjson::StringBuffer buffer;
    return buffer;
}

// Where deflate writes. Never zero-filled: deflate writes every byte that is copied out.
struct stOutputBuffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
};

stOutputBuffer& SharedOutput() {
    static stOutputBuffer output;
    return output;
}

// Documents alive now. The pool never frees single values, so it is emptied whole when
// the last document goes; without that every save and load of a run would add to it.
int gLiveDocuments = 0;

void ReleaseShared() {
    rapidjson::Document& shared = SharedDocument();
    shared.SetObject();  // an empty object points into no pool memory
    shared.GetAllocator().Clear();
    SharedBuffer().Clear();
    // The buffer's own ShrinkToFit keeps a byte; its emptied stack frees everything.
    if (SharedBuffer().stack_.GetCapacity() > cSaveDocument::kKeptOutputCapacity) SharedBuffer().stack_.ShrinkToFit();
    stOutputBuffer& output = SharedOutput();
    if (output.capacity > cSaveDocument::kKeptOutputCapacity) {
        output.bytes.reset();
        output.capacity = 0;
    }
}

// True when arrays and objects nest deeper than limit anywhere in the text. Brackets inside
// strings do not count; the text need not be valid JSON (the parser judges that).
bool NestsDeeperThan(const char* text, size_t length, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return true;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

} // namespace

cSaveDocument::cSaveDocument() : mAllocator(&SharedDocument().GetAllocator()), mRoot(rapidjson::kObjectType) {
    ++gLiveDocuments;
    if (!SharedDocument().IsObject()) SharedDocument().SetObject();
}

cSaveDocument::~cSaveDocument() {
    // The root may hold pool memory; it must not be touched after the pool is cleared.
    mRoot.SetObject();
    if (--gLiveDocuments == 0) ReleaseShared();
}

size_t cSaveDocument::GetPoolCapacity() { return SharedDocument().GetAllocator().Capacity(); }

size_t cSaveDocument::GetOutputCapacity() { return SharedBuffer().stack_.GetCapacity() + SharedOutput().capacity; }

uint64_t cSaveDocument::MaxSizeWordFor(size_t size) {
    if (size < 4) return 0;
    const uint64_t text = uint64_t(size - 4) * kMaxInflateRatio;
    return text + 5 * ((text + 16383) / 16384) + 6;
}

void cSaveDocument::Append(const std::string& key, Value& value) {
    Value name(key.c_str(), rapidjson::SizeType(key.size()), *mAllocator);
    if (WriteTarget() == mIndexed) DropIndex();
    WriteTarget()->AddMember(name, value, *mAllocator);
}

void cSaveDocument::PutBool(const std::string& key, bool value) {
    Value v(value);
    Append(key, v);
}

void cSaveDocument::PutInt(const std::string& key, int value) {
    Value v(value);
    Append(key, v);
}

void cSaveDocument::PutUInt(const std::string& key, unsigned value) {
    Value v(value);
    Append(key, v);
}

void cSaveDocument::PutFloat(const std::string& key, float value) {
    Value v(static_cast<double>(value));
    Append(key, v);
}

void cSaveDocument::PutString(const std::string& key, const std::string& value) {
    Value v(value.c_str(), rapidjson::SizeType(value.size()), *mAllocator);
    Append(key, v);
}

void cSaveDocument::PutValue(const std::string& key, Value* value) {
    if (!value) return;
    Append(key, *value);
}

namespace {

bool NameIs(const rapidjson::Value& name, const char* key, size_t length) {
    return name.GetStringLength() == length && std::memcmp(name.GetString(), key, length) == 0;
}

size_t HashName(const char* text, size_t length) { return std::hash<std::string_view>()(std::string_view(text, length)); }

} // namespace

void cSaveDocument::BuildIndex() {
    const rapidjson::SizeType count = mCurrent->MemberCount();
    const auto members = mCurrent->MemberBegin();
    size_t size = 64;
    while (size < size_t(count) * 2) size *= 2;
    mSlots.assign(size, 0);
    mNamesUnique = true;
    const size_t mask = size - 1;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        const Value& name = members[i].name;
        size_t slot = HashName(name.GetString(), name.GetStringLength()) & mask;
        bool repeated = false;
        for (; mSlots[slot] != 0; slot = (slot + 1) & mask) {
            if (NameIs(members[mSlots[slot] - 1].name, name.GetString(), name.GetStringLength())) {
                repeated = true;  // the first member of the name stays
                break;
            }
        }
        if (repeated) mNamesUnique = false;
        else mSlots[slot] = i + 1;
    }
    mIndexed = mCurrent;
    mIndexedMembers = &*members;
    mIndexedCount = count;
    mCursor = 0;
}

const cSaveDocument::Value* cSaveDocument::Find(const std::string& key) {
    mLastFound = nullptr;
    if (!mCurrent || !mCurrent->IsObject()) return nullptr;
    const rapidjson::SizeType count = mCurrent->MemberCount();
    if (count < kIndexFrom) {
        auto it = mCurrent->FindMember(Value(rapidjson::StringRef(key.c_str(), rapidjson::SizeType(key.size()))));
        if (it != mCurrent->MemberEnd()) mLastFound = &it->value;
        return mLastFound;
    }
    // A search per lookup would make reading every member of a large object (a save's
    // numbered entries, a parent's children) quadratic; the index is built once instead.
    // Another document writing into the same object moves or lengthens its member array,
    // which the check below notices.
    const auto members = mCurrent->MemberBegin();
    if (mIndexed != mCurrent || mIndexedMembers != static_cast<const void*>(&*members) || mIndexedCount != count)
        BuildIndex();
    if (mNamesUnique && mCursor < count && NameIs(members[mCursor].name, key.data(), key.size())) {
        mLastFound = &members[mCursor++].value;
        return mLastFound;
    }
    const size_t mask = mSlots.size() - 1;
    for (size_t slot = HashName(key.data(), key.size()) & mask; mSlots[slot] != 0; slot = (slot + 1) & mask) {
        const rapidjson::SizeType at = mSlots[slot] - 1;
        if (NameIs(members[at].name, key.data(), key.size())) {
            mLastFound = &members[at].value;
            mCursor = at + 1;
            break;
        }
    }
    return mLastFound;
}

bool cSaveDocument::GetBool(const std::string& key, bool* out) {
    const Value* v = Find(key);
    if (!v || !v->IsBool()) return false;
    *out = v->GetBool();
    return true;
}

bool cSaveDocument::GetInt(const std::string& key, int* out) {
    const Value* v = Find(key);
    if (!v || !v->IsInt()) return false;
    *out = v->GetInt();
    return true;
}

bool cSaveDocument::GetUInt(const std::string& key, unsigned* out) {
    const Value* v = Find(key);
    if (!v || !v->IsUint()) return false;
    *out = v->GetUint();
    return true;
}

bool cSaveDocument::GetFloat(const std::string& key, float* out) {
    const Value* v = Find(key);
    if (!v || !v->IsDouble()) return false;
    *out = float(v->GetDouble());
    return true;
}

bool cSaveDocument::GetString(const std::string& key, std::string* out) {
    const Value* v = Find(key);
    if (!v || !v->IsString()) return false;
    *out = v->GetString();  // up to the first NUL
    return true;
}

cSaveDocument::Value* cSaveDocument::FindValue(const std::string& key) {
    return const_cast<Value*>(Find(key));
}

std::string cSaveDocument::GetKeyAt(unsigned index) {
    if (!mCurrent || !mCurrent->IsObject() || index >= mCurrent->MemberCount()) return std::string();
    const Value& name = (mCurrent->MemberBegin() + index)->name;
    return std::string(name.GetString(), name.GetStringLength());
}

uint32_t cSaveDocument::SizeWordFor(size_t length) {
    return uint32_t(length + 5 * ((length + 16383) / 16384) + 6);
}

bool cSaveDocument::Serialize(const std::string& key, const uint8_t** data, size_t* size) {
    rapidjson::Document& shared = SharedDocument();
    shared.SetObject();
    Value name(key.c_str(), rapidjson::SizeType(key.size()), *mAllocator);
    shared.AddMember(name, *WriteTarget(), shared.GetAllocator());

    rapidjson::StringBuffer& buffer = SharedBuffer();
    buffer.Clear();
    JsonWriter writer(buffer);
    const bool written = shared.Accept(writer);
    shared.SetObject();
    mAllocator = &shared.GetAllocator();
    // The content was moved into the shared document and is gone with it.
    mRoot.SetObject();
    mCurrent = nullptr;
    mLastFound = nullptr;
    mData.clear();
    if (!written) {
        kvWriteDbg("save document \"%s\": could not be written as JSON", key.c_str());
        return false;
    }

    const size_t length = buffer.GetSize();
    // The size word keeps the stored form's formula (readers use it as their allocation
    // size), but the output buffer is zlib's own bound: the formula is too small for
    // incompressible text, where deflate would not reach the stream end.
    const uLong capacity = compressBound(uLong(length));
    stOutputBuffer& output = SharedOutput();
    if (output.capacity < 4 + size_t(capacity)) {
        output.bytes.reset(new (std::nothrow) uint8_t[4 + size_t(capacity)]);
        output.capacity = output.bytes ? 4 + size_t(capacity) : 0;
        if (!output.bytes) {
            kvWriteDbg("save document \"%s\": no memory for %zu bytes of output", key.c_str(), 4 + size_t(capacity));
            return false;
        }
    }
    uint8_t* out = output.bytes.get();
    const uint32_t word = SizeWordFor(length);
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(word >> (8 * i));

    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        kvWriteDbg("save document \"%s\": compression could not start", key.c_str());
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(buffer.GetString()));
    stream.avail_in = uInt(length);
    stream.next_out = out + 4;
    stream.avail_out = uInt(capacity);
    const int result = deflate(&stream, Z_FINISH);
    const size_t compressed = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        kvWriteDbg("save document \"%s\": compression failed (zlib %d)", key.c_str(), result);
        return false;
    }
    // The stored form is small next to the bound: only its own bytes are kept here.
    mData.assign(out, out + 4 + compressed);
    *data = mData.data();
    *size = mData.size();
    return true;
}

bool cSaveDocument::Parse(const uint8_t* data, size_t size, const std::string& key) {
    mData.clear();
    // Five bytes at least: the size word and one byte of stream.
    if (!data || size < 5) {
        kvWriteDbg("save document \"%s\": stored data of %zu bytes is too short", key.c_str(), size);
        return false;
    }
    const uint32_t bound = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    // The size word comes from a file the player can edit: it is only an allocation size
    // and is bounded.
    if (bound == 0 || bound > kMaxTextSize) {
        kvWriteDbg("save document \"%s\": stored text size %u is out of range", key.c_str(), bound);
        return false;
    }
    // Nor may it ask for more than the stream could ever produce: a few bytes of stream
    // would otherwise have a large buffer allocated and zero-filled for nothing.
    if (bound > MaxSizeWordFor(size)) {
        kvWriteDbg("save document \"%s\": stored text size %u is more than %zu bytes of stream can hold",
                   key.c_str(), bound, size - 4);
        return false;
    }
    mData.assign(size_t(bound) + 1, 0);  // one more byte: the text is always terminated

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        kvWriteDbg("save document \"%s\": decompression could not start", key.c_str());
        mData.clear();
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data + 4);
    stream.avail_in = uInt(size - 4);
    stream.next_out = mData.data();
    stream.avail_out = uInt(bound);
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        kvWriteDbg("save document \"%s\": stored data is corrupt (zlib %d)", key.c_str(), result);
        mData.clear();
        return false;
    }
    const char* text = reinterpret_cast<const char*>(mData.data());
    return ParseText(key, text, strnlen(text, produced));
}

bool cSaveDocument::ParseText(const std::string& key, const char* text) {
    return ParseText(key, text, text ? std::strlen(text) : 0);
}

bool cSaveDocument::ParseText(const std::string& key, const char* text, size_t length) {
    if (text && NestsDeeperThan(text, length, kMaxDepth)) {
        kvWriteDbg("save document \"%s\": nested deeper than %zu levels; refused", key.c_str(), kMaxDepth);
        return false;
    }
    rapidjson::Document& shared = SharedDocument();
    shared.SetObject();
    shared.Parse<kParseFlags>(text ? text : "", length);
    if (shared.HasParseError() || !shared.IsObject()) {
        if (shared.HasParseError())
            kvWriteDbg("save document \"%s\": JSON error at offset %zu: %s", key.c_str(), shared.GetErrorOffset(),
                       rapidjson::GetParseError_En(shared.GetParseError()));
        else
            kvWriteDbg("save document \"%s\": the text is not a JSON object", key.c_str());
        shared.SetObject();
        return false;
    }
    mAllocator = &shared.GetAllocator();
    mLastFound = nullptr;
    DropIndex();
    auto it = shared.FindMember(Value(rapidjson::StringRef(key.c_str(), rapidjson::SizeType(key.size()))));
    // Only an object can be read from; any other value leaves no current object.
    mCurrent = it != shared.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
    return true;
}
