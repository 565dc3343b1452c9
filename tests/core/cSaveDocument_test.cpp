#include "core/cSaveDocument.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t SizeWord(const Bytes& blob) {
    return uint32_t(blob[0]) | uint32_t(blob[1]) << 8 | uint32_t(blob[2]) << 16 | uint32_t(blob[3]) << 24;
}

Bytes Serialize(cSaveDocument& doc, const std::string& key) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_TRUE(doc.Serialize(key, &data, &size));
    return data ? Bytes(data, data + size) : Bytes();
}

std::string Inflate(const Bytes& blob) {
    std::vector<unsigned char> out(SizeWord(blob));
    uLongf length = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, blob.data() + 4, uLong(blob.size() - 4)), Z_OK);
    return std::string(reinterpret_cast<char*>(out.data()), length);
}

// A stored form made by hand: any size word, any text.
Bytes MakeBlob(const std::string& text, uint32_t word) {
    Bytes blob(4 + compressBound(uLong(text.size())));
    uLongf length = uLongf(blob.size() - 4);
    compress(blob.data() + 4, &length, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
    blob.resize(4 + length);
    for (int i = 0; i < 4; ++i) blob[size_t(i)] = uint8_t(word >> (8 * i));
    return blob;
}

TEST(cSaveDocument, SerialisesToTheExactCompactTextAndSizeWord) {
    cSaveDocument doc;
    doc.PutInt("a", 1);
    doc.PutFloat("b", 0.5f);
    doc.PutBool("c", true);
    doc.PutString("d", "x");
    const Bytes blob = Serialize(doc, "k");
    ASSERT_GE(blob.size(), 5u);
    const std::string text = Inflate(blob);
    EXPECT_EQ(text, R"({"k":{"a":1,"b":0.5,"c":true,"d":"x"}})");
    EXPECT_EQ(SizeWord(blob), text.size() + 5 + 6);

    cSaveDocument empty;
    const Bytes emptyBlob = Serialize(empty, "k");
    EXPECT_EQ(Inflate(emptyBlob), R"({"k":{}})");
    EXPECT_EQ(SizeWord(emptyBlob), 19u);
    EXPECT_EQ(cSaveDocument::SizeWordFor(16384), 16384u + 5 + 6);
    EXPECT_EQ(cSaveDocument::SizeWordFor(16385), 16385u + 10 + 6);
}

TEST(cSaveDocument, TypesStayStrictBeforeAndAfterARoundTrip) {
    cSaveDocument doc;
    doc.PutInt("n", 5);
    doc.PutFloat("f", 5.0f);
    doc.PutInt("neg", -1);
    doc.PutUInt("u", 3000000000u);
    doc.PutInt("dup", 1);
    doc.PutInt("dup", 2);
    doc.PutString("s", std::string("a\"b\\c\n\xC3\xA9", 8));
    doc.SetCurrentObject(doc.GetRoot());  // read back before saving

    auto check = [](cSaveDocument& d) {
        float f = -1;
        int i = -1;
        unsigned u = 7;
        EXPECT_FALSE(d.GetFloat("n", &f));
        EXPECT_EQ(f, -1);
        EXPECT_TRUE(d.GetInt("n", &i));
        EXPECT_EQ(i, 5);
        EXPECT_FALSE(d.GetInt("f", &i));
        EXPECT_TRUE(d.GetFloat("f", &f));
        EXPECT_EQ(f, 5.0f);
        EXPECT_FALSE(d.GetUInt("neg", &u));
        EXPECT_EQ(u, 7u);
        EXPECT_FALSE(d.GetInt("u", &i));
        EXPECT_TRUE(d.GetUInt("u", &u));
        EXPECT_EQ(u, 3000000000u);
        EXPECT_TRUE(d.GetInt("dup", &i));
        EXPECT_EQ(i, 1);
        std::string s;
        EXPECT_TRUE(d.GetString("s", &s));
        EXPECT_EQ(s, std::string("a\"b\\c\n\xC3\xA9", 8));
        bool b = true;
        EXPECT_FALSE(d.GetBool("missing", &b));
        EXPECT_TRUE(b);
        EXPECT_EQ(d.GetKeyAt(0), "n");
        EXPECT_EQ(d.GetKeyAt(6), "s");
        EXPECT_EQ(d.GetKeyAt(7), "");
    };
    check(doc);
    doc.SetCurrentObject(nullptr);

    const Bytes blob = Serialize(doc, "state");
    EXPECT_NE(Inflate(blob).find("\"f\":5.0"), std::string::npos);
    cSaveDocument loaded;
    ASSERT_TRUE(loaded.Parse(blob.data(), blob.size(), "state"));
    check(loaded);
}

TEST(cSaveDocument, WithoutACurrentObjectGetsFailAndPutsGoToTheRoot) {
    cSaveDocument doc;
    doc.PutInt("n", 1);
    int n = 9;
    EXPECT_FALSE(doc.GetInt("n", &n));
    EXPECT_EQ(doc.FindValue("n"), nullptr);
    EXPECT_EQ(doc.GetKeyAt(0), "");

    cSaveDocument other;
    EXPECT_TRUE(other.ParseText("k", R"({"other":{"n":1}})"));
    EXPECT_FALSE(other.GetInt("n", &n));
    EXPECT_EQ(n, 9);
    EXPECT_TRUE(other.ParseText("k", R"({"k":5})"));  // not an object: nothing to read from
    EXPECT_FALSE(other.GetInt("k", &n));
}

TEST(cSaveDocument, NestsChildDocuments) {
    cSaveDocument parent;
    parent.PutString("name", "door");
    {
        cSaveDocument child;
        child.PutFloat("x", 1.5f);
        parent.PutValue("transformation", child.GetRoot());
    }
    const Bytes blob = Serialize(parent, "obj");
    EXPECT_EQ(Inflate(blob), R"({"obj":{"name":"door","transformation":{"x":1.5}}})");

    cSaveDocument loaded;
    ASSERT_TRUE(loaded.Parse(blob.data(), blob.size(), "obj"));
    cSaveDocument child;
    child.SetCurrentObject(loaded.FindValue("transformation"));
    float x = 0;
    EXPECT_TRUE(child.GetFloat("x", &x));
    EXPECT_EQ(x, 1.5f);
}

TEST(cSaveDocument, NonFiniteFloatsDoNotBreakTheSave) {
    cSaveDocument doc;
    doc.PutFloat("nan", NAN);
    doc.PutFloat("inf", INFINITY);
    doc.PutInt("after", 3);
    const Bytes blob = Serialize(doc, "k");
    cSaveDocument loaded;
    ASSERT_TRUE(loaded.Parse(blob.data(), blob.size(), "k"));
    float f = 0;
    EXPECT_TRUE(loaded.GetFloat("inf", &f));
    EXPECT_TRUE(std::isinf(f));
    int after = 0;
    EXPECT_TRUE(loaded.GetInt("after", &after));
    EXPECT_EQ(after, 3);
}

TEST(cSaveDocument, HighEntropyTextCompressesAndReadsBack) {
    std::mt19937 rng(5);
    std::string noise;
    for (int i = 0; i < 300000; ++i) noise += char(0x80 + rng() % 0x40);  // bytes the writer does not escape
    cSaveDocument doc;
    doc.PutString("noise", noise);
    const Bytes blob = Serialize(doc, "k");
    cSaveDocument loaded;
    ASSERT_TRUE(loaded.Parse(blob.data(), blob.size(), "k"));
    std::string back;
    EXPECT_TRUE(loaded.GetString("noise", &back));
    EXPECT_EQ(back, noise);
}

TEST(cSaveDocument, BadStoredFormsAreRefusedAndLogged) {
    const std::string hostile = TestEnv::ReadFile(TestEnv::DataDir() + "/hostile/save-blob-size-word-240MB.bin");
    ASSERT_EQ(hostile.size(), 26u);
    const std::string good = R"({"k":{"n":1}})";
    Bytes corrupt = MakeBlob(good, cSaveDocument::SizeWordFor(good.size()));
    corrupt[corrupt.size() / 2] ^= 0x5A;
    Bytes truncated = MakeBlob(good, cSaveDocument::SizeWordFor(good.size()));
    truncated.resize(truncated.size() - 3);
    struct Case {
        const char* what;
        Bytes blob;
    };
    const Case cases[] = {
        {"empty", {}},
        {"size word only", {19, 0, 0, 0}},
        {"three bytes", {19, 0, 0}},
        {"huge size word", MakeBlob(good, 0xFFFFFFF0u)},
        {"zero size word", MakeBlob(good, 0)},
        {"size word below the text", MakeBlob(good, 4)},
        // 26 bytes asking for 240 MB: more than 22 bytes of stream can ever inflate to.
        {"size word beyond the stream", Bytes(hostile.begin(), hostile.end())},
        {"corrupt stream", corrupt},
        {"truncated stream", truncated},
        {"not JSON", MakeBlob("{\"k\":{\"n\":", 64)},
        {"not an object", MakeBlob("[1,2]", 64)},
    };
    for (const Case& c : cases) {
        cSaveDocument doc;
        ASSERT_TRUE(doc.ParseText("k", R"({"k":{"n":7}})"));
        LogCapture log;
        EXPECT_FALSE(doc.Parse(c.blob.empty() ? nullptr : c.blob.data(), c.blob.size(), "k")) << c.what;
        EXPECT_FALSE(log.Lines().empty()) << c.what;
    }
}

TEST(cSaveDocument, TheMostCompressibleTextStillReadsBack) {
    // Deflate's best ratio: the size word of a long run sits near the bound of its stream.
    const std::string run(4 * 1024 * 1024, 'a');
    cSaveDocument doc;
    doc.PutString("run", run);
    const Bytes blob = Serialize(doc, "k");
    ASSERT_LT(blob.size() * 1000, run.size() * 2);  // better than 500:1
    EXPECT_LE(SizeWord(blob), cSaveDocument::MaxSizeWordFor(blob.size()));
    cSaveDocument loaded;
    ASSERT_TRUE(loaded.Parse(blob.data(), blob.size(), "k"));
    std::string back;
    EXPECT_TRUE(loaded.GetString("run", &back));
    EXPECT_EQ(back, run);
}

TEST(cSaveDocument, TextFillingTheWholeBoundIsReadWithinIt) {
    // The size word equals the text length exactly: no zero byte follows the text.
    const std::string text = R"({"k":{"n":12}})";
    const Bytes blob = MakeBlob(text, uint32_t(text.size()));
    cSaveDocument doc;
    ASSERT_TRUE(doc.Parse(blob.data(), blob.size(), "k"));
    int n = 0;
    EXPECT_TRUE(doc.GetInt("n", &n));
    EXPECT_EQ(n, 12);
}

TEST(cSaveDocument, ANewParseReplacesTheSharedContent) {
    cSaveDocument first;
    first.PutInt("v", 1);
    const Bytes one = Serialize(first, "key");
    cSaveDocument second;
    second.PutInt("v", 2);
    const Bytes two = Serialize(second, "key");

    cSaveDocument a;
    ASSERT_TRUE(a.Parse(one.data(), one.size(), "key"));
    cSaveDocument b;
    ASSERT_TRUE(b.Parse(two.data(), two.size(), "key"));
    int v = 0;
    EXPECT_TRUE(b.GetInt("v", &v));
    EXPECT_EQ(v, 2);
}

// A game that saves at every location change must not grow: each save and each load
// runs in its own pool, freed when its documents are gone, and writes the same bytes.
TEST(cSaveDocument, RepeatedSavesAndLoadsKeepThePoolFlat) {
    auto fill = [](cSaveDocument& doc) {
        for (int i = 0; i < 2000; ++i) {
            cSaveDocument child;
            child.PutString("name", "object_" + std::to_string(i));
            child.PutFloat("x", float(i) * 0.5f);
            doc.PutValue("o" + std::to_string(i), child.GetRoot());
        }
    };
    Bytes first;
    size_t firstPeak = 0;
    for (int cycle = 0; cycle < 50; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        Bytes blob;
        {
            cSaveDocument doc;
            fill(doc);
            blob = Serialize(doc, "game");
        }
        EXPECT_EQ(cSaveDocument::GetPoolCapacity(), 0u);
        size_t peak = 0;
        {
            cSaveDocument loaded;
            ASSERT_TRUE(loaded.Parse(blob.data(), blob.size(), "game"));
            cSaveDocument child;
            child.SetCurrentObject(loaded.FindValue("o1999"));
            std::string name;
            EXPECT_TRUE(child.GetString("name", &name));
            EXPECT_EQ(name, "object_1999");
            peak = cSaveDocument::GetPoolCapacity();
        }
        EXPECT_EQ(cSaveDocument::GetPoolCapacity(), 0u);
        if (cycle == 0) {
            first = blob;
            firstPeak = peak;
            EXPECT_GT(peak, 0u);
        } else {
            EXPECT_EQ(blob, first);
            EXPECT_EQ(peak, firstPeak);
        }
    }
}


// A text nested depth levels deep: {"k":{"a":[[...[1]...]]}}.
std::string Nested(size_t depth) {
    return R"({"k":{"a":)" + std::string(depth - 2, '[') + "1" + std::string(depth - 2, ']') + "}}";
}

// A damaged save nesting 100,000 levels in a few hundred bytes overflowed the recursive parser's
// stack, and did so again at every continue.
TEST(cSaveDocument, DocumentsNestedTooDeeplyAreRefusedAndLogged) {
    const std::string deep = Nested(100000);
    const Bytes blob = MakeBlob(deep, cSaveDocument::SizeWordFor(deep.size()));
    EXPECT_LT(blob.size(), 1000u);
    cSaveDocument doc;
    ASSERT_TRUE(doc.ParseText("k", R"({"k":{"n":7}})"));
    {
        LogCapture log;
        EXPECT_FALSE(doc.Parse(blob.data(), blob.size(), "k"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("nested deeper than 1024"), std::string::npos) << log.Lines()[0];
    }
    int n = 0;
    EXPECT_TRUE(doc.GetInt("n", &n));  // the current object stays
    EXPECT_EQ(n, 7);

    LogCapture log;
    EXPECT_FALSE(doc.ParseText("k", Nested(cSaveDocument::kMaxDepth + 1).c_str()));
    EXPECT_EQ(log.Lines().size(), 1u);
    cSaveDocument limit;
    EXPECT_TRUE(limit.ParseText("k", Nested(cSaveDocument::kMaxDepth).c_str()));
    EXPECT_NE(limit.FindValue("a"), nullptr);
    // Brackets inside strings, escaped quotes included, are text and do not nest.
    const std::string brackets = R"({"k":{"s":"\")" + std::string(5000, '[') + R"("}})";
    cSaveDocument text;
    ASSERT_TRUE(text.ParseText("k", brackets.c_str()));
    std::string s;
    EXPECT_TRUE(text.GetString("s", &s));
    EXPECT_EQ(s.size(), 5001u);
}

// Objects of many members are looked up through an index: the answers stay those of a search,
// the first member of a repeated name included, also after the object grows.
TEST(cSaveDocument, LookupsInLargeObjectsFindTheFirstMemberOfEachName) {
    cSaveDocument doc;
    for (int i = 0; i < 200; ++i) doc.PutInt(std::to_string(i), i);
    doc.PutInt("7", -1);  // a repeated name: the first copy counts
    doc.SetCurrentObject(doc.GetRoot());
    int v = 0;
    for (int i : {0, 7, 199, 100}) {
        EXPECT_TRUE(doc.GetInt(std::to_string(i), &v));
        EXPECT_EQ(v, i);
    }
    EXPECT_FALSE(doc.GetInt("200", &v));
    doc.PutInt("200", 200);  // a write to the indexed object itself
    EXPECT_TRUE(doc.GetInt("200", &v));
    EXPECT_EQ(v, 200);
    cSaveDocument other;  // a write through another document
    other.SetCurrentObject(doc.GetRoot());
    other.PutString("late", "x");
    std::string s;
    EXPECT_TRUE(doc.GetString("late", &s));
    EXPECT_EQ(s, "x");

    const Bytes blob = Serialize(doc, "k");
    cSaveDocument loaded;
    ASSERT_TRUE(loaded.Parse(blob.data(), blob.size(), "k"));
    EXPECT_TRUE(loaded.GetInt("7", &v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(loaded.GetString("late", &s));
    std::string key("1\0x", 3);  // names are compared whole, past a NUL
    EXPECT_FALSE(loaded.GetInt(key, &v));
    cSaveDocument small;  // binding another object moves the index with it
    ASSERT_TRUE(small.ParseText("k", R"({"k":{"a":1}})"));
    int big = 0;
    for (int i = 0; i < 40; ++i) small.PutInt("b" + std::to_string(i), i);
    EXPECT_TRUE(small.GetInt("b39", &big));
    small.SetCurrentObject(small.GetRoot());
    EXPECT_FALSE(small.GetInt("b39", &big));
}

// A value handed out by the document may be changed behind its back: asking for it again drops
// what the document knew of the object's names.
TEST(cSaveDocument, ChangesThroughAHandedOutObjectAreSeenByLaterLookups) {
    auto fill = [](cSaveDocument& doc) {
        char key[16];
        for (int i = 0; i < 30; ++i) {
            std::snprintf(key, sizeof key, "k%02d", i);
            doc.PutInt(key, i);
        }
        doc.SetCurrentObject(doc.GetRoot());
    };
    int v = 0;
    {
        // One member removed and another added: the same count in the same array.
        cSaveDocument doc;
        fill(doc);
        EXPECT_TRUE(doc.GetInt("k00", &v));
        cSaveDocument::Value* object = doc.GetCurrentObject();
        ASSERT_TRUE(object->RemoveMember("k05"));  // the last member takes its place
        cSaveDocument writer;
        writer.SetCurrentObject(object);
        writer.PutInt("k05", 105);
        ASSERT_EQ(object->MemberCount(), 30u);
        EXPECT_TRUE(doc.GetInt("k29", &v));
        EXPECT_EQ(v, 29);
        EXPECT_TRUE(doc.GetInt("k05", &v));
        EXPECT_EQ(v, 105);
    }
    {
        // A member renamed right after the lookup of the one before it: the first of the name
        // still answers.
        cSaveDocument doc;
        fill(doc);
        EXPECT_TRUE(doc.GetInt("k19", &v));
        (doc.GetCurrentObject()->MemberBegin() + 20)->name.SetString(rapidjson::StringRef("k10"));
        EXPECT_TRUE(doc.GetInt("k10", &v));
        EXPECT_EQ(v, 10);
    }
}

} // namespace

// Saves write into buffers kept between them (no growing from nothing at every save), but only
// up to 4 MB each: a huge document's buffers are given back when its documents are gone.
TEST(cSaveDocument, OutputBuffersAreKeptBetweenSavesUpTo4Mb) {
    auto save = [](size_t textBytes) {
        cSaveDocument doc;
        doc.PutString("text", std::string(textBytes, 'a'));
        return Serialize(doc, "game");
    };
    const Bytes small = save(1u << 20);
    const size_t kept = cSaveDocument::GetOutputCapacity();
    EXPECT_GE(kept, size_t(1u << 20));
    EXPECT_LE(kept, 2 * cSaveDocument::kKeptOutputCapacity);
    EXPECT_EQ(save(1u << 20), small);
    EXPECT_EQ(cSaveDocument::GetOutputCapacity(), kept);

    const Bytes huge = save(6u << 20);
    EXPECT_EQ(cSaveDocument::GetOutputCapacity(), 0u);
    cSaveDocument loaded;
    ASSERT_TRUE(loaded.Parse(huge.data(), huge.size(), "game"));
    std::string text;
    EXPECT_TRUE(loaded.GetString("text", &text));
    EXPECT_EQ(text.size(), size_t(6u << 20));
}
