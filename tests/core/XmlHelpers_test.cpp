/*
 * Tests the XML helpers: loading and parsing into stXmlDoc, path lookup that follows the first
 * child of each name, walks over children and siblings, and typed attribute readers that keep the
 * caller's value when nothing is read. A global substitution table rewrites attribute values
 * before any reader sees them. ParsedDoc pairs XmlParseDocument with XmlFreeDocument.
 * SubstitutionScope fills XmlSubstitutionTable for one test and empties it afterwards, so later
 * tests run with no entries.
 */
#include "core/XmlHelpers.h"
#include "framework/TPathResolver.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A parsed document freed at the end of the test.
struct ParsedDoc {
    // The document is filled even for malformed text; loaded tells whether parsing succeeded.
    explicit ParsedDoc(const char* text) { XmlParseDocument(&doc, text); }
    ~ParsedDoc() { XmlFreeDocument(&doc); }
    TiXmlNode* Root() { return doc.document; }
    stXmlDoc doc;
};

// Puts substitution entries in force for one test.
struct SubstitutionScope {
    // The table is replaced whole, so entries from another test cannot mix in.
    explicit SubstitutionScope(std::vector<stXmlSubstitution> entries) { XmlSubstitutionTable = std::move(entries); }
    ~SubstitutionScope() { XmlSubstitutionTable.clear(); }
};

// For a null node XmlAttrString leaves the string alone, so the name comes back empty.
std::string NameOf(TiXmlNode* node) {
    std::string name;
    XmlAttrString(node, "name", &name);
    return name;
}

TEST(XmlLoadDocument, FindsFilesUnderAssetsAndAnyCaseAndKeepsTheName) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, "Core/XML_Sample.xml");
    EXPECT_TRUE(doc.loaded);
    // fileName keeps the spelling passed in.
    EXPECT_EQ(doc.fileName, "Core/XML_Sample.xml");
    EXPECT_NE(XmlFindPath(doc.document, "root/objects"), nullptr);
    XmlFreeDocument(&doc);
    EXPECT_EQ(doc.document, nullptr);
    EXPECT_TRUE(doc.fileName.empty());
}

TEST(XmlLoadDocument, MissingOrMalformedLeavesLoadedFalseWithADocument) {
    stXmlDoc missing;
    XmlLoadDocument(&missing, "core/no_such_file.xml");
    EXPECT_FALSE(missing.loaded);
    // A failed load still leaves a non-null document.
    ASSERT_NE(missing.document, nullptr);
    EXPECT_EQ(XmlDescribeError(missing), "missing or unreadable");
    XmlFreeDocument(&missing);

    LogCapture log;
    ParsedDoc bad("<root>\n<a></b>\n</root>");
    EXPECT_FALSE(bad.doc.loaded);
    // The log reports the position as a row, while XmlDescribeError calls it a line.
    EXPECT_TRUE(log.Contains("XML error", "row 2"));
    ASSERT_NE(bad.doc.document, nullptr);
    EXPECT_NE(XmlDescribeError(bad.doc).find("line 2"), std::string::npos) << XmlDescribeError(bad.doc);
}

TEST(XmlLoadDocument, RefusesTextsThatWouldMakeTheParserReadPastTheEnd) {
    const std::string dir = TestEnv::MakeTempDir("xmlgame");
    TestEnv::WriteFile(dir + "/truncated.xml", "<a>\xEF");
    // The folder is restored right after the load, before any assertion can end the test, so later
    // tests resolve names as usual.
    GX50::TPathResolver::SetGameFolder(dir);
    LogCapture log;
    stXmlDoc doc;
    XmlLoadDocument(&doc, "truncated.xml");
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    EXPECT_FALSE(doc.loaded);
    EXPECT_TRUE(log.Contains("truncated.xml", "not parsed"));
    XmlFreeDocument(&doc);
}

TEST(XmlFindPath, FollowsOnlyTheFirstChildOfEachName) {
    ParsedDoc d("<root><objects name='first'/><objects name='second'><object name='door'/></objects></root>");
    ASSERT_TRUE(d.doc.loaded);
    TiXmlNode* doc = d.Root();
    // An empty or null path returns the start node itself.
    EXPECT_EQ(XmlFindPath(doc, ""), doc);
    EXPECT_EQ(XmlFindPath(doc, nullptr), doc);
    // The object lives under the second objects element, which is never followed.
    EXPECT_EQ(XmlFindPath(doc, "root/objects/object"), nullptr);
    EXPECT_EQ(NameOf(XmlFindPath(doc, "root/objects")), "first");
    // A trailing slash is ignored and a backslash counts as a separator. A leading or doubled
    // slash makes an empty component that matches nothing.
    EXPECT_EQ(XmlFindPath(doc, "root/"), XmlFindPath(doc, "root"));
    EXPECT_EQ(XmlFindPath(doc, "root\\objects"), XmlFindPath(doc, "root/objects"));
    EXPECT_EQ(XmlFindPath(doc, "/root"), nullptr);
    EXPECT_EQ(XmlFindPath(doc, "root//objects"), nullptr);
    // Each component matches only direct children of the node reached so far.
    EXPECT_EQ(XmlFindPath(doc, "objects"), nullptr);  // no deeper search
    EXPECT_EQ(XmlFindPath(nullptr, "root"), nullptr);
}

TEST(XmlFindPath, WalksPathsLongerThanAnyFixedBuffer) {
    // 200 nested elements (within the parser's nesting limit) make a path of about 1600 characters.
    std::string text, path;
    for (int i = 0; i < 200; ++i) {
        // Names cycle through branch0 to branch9, about eight characters per component, so 200 of
        // them give a path over 1024.
        text += "<branch" + std::to_string(i % 10) + ">";
        path += (i ? "/branch" : "branch") + std::to_string(i % 10);
    }
    text += "<leaf name='deep'/>";
    for (int i = 199; i >= 0; --i) text += "</branch" + std::to_string(i % 10) + ">";
    path += "/leaf";
    ASSERT_GT(path.size(), 1024u);
    ParsedDoc d(text.c_str());
    ASSERT_TRUE(d.doc.loaded);
    EXPECT_EQ(NameOf(XmlFindPath(d.Root(), path.c_str())), "deep");
    // One component of 2000 characters simply finds nothing.
    const std::string longName(2000, 'x');
    EXPECT_EQ(XmlFindPath(d.Root(), longName.c_str()), nullptr);
}

// Records each visited node as element name and name attribute, and returns true to keep walking.
bool Collect(stXmlDoc*, TiXmlNode* node, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(node->Value() + std::string(":") + NameOf(node));
    return true;
}

bool StopAtImage(stXmlDoc*, TiXmlNode* node, void* context) {
    Collect(nullptr, node, context);
    // Returning false after recording an image ends the walk at that node.
    return std::string(node->Value()) != "image";
}

TEST(XmlSiblingRuns, VisitLikeNamedSiblingsInDocumentOrder) {
    ParsedDoc d("<root><object name='a'/><image name='i'/><object name='b'/><sound name='s'/></root>");
    TiXmlNode* root = XmlFindPath(d.Root(), "root");

    std::vector<std::string> seen;
    // Only the object children are visited, skipping the image and sound between them.
    XmlForEachChild(&d.doc, root, "object", Collect, &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"object:a", "object:b"}));
    EXPECT_EQ(XmlCountNodes(&d.doc, root, "object"), 2);
    EXPECT_EQ(XmlCountNodes(&d.doc, root, "missing"), 0);

    // A path of several components visits and counts only the node it finds.
    seen.clear();
    XmlForEachChild(&d.doc, d.Root(), "root/object", Collect, &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"object:a"}));
    EXPECT_EQ(XmlCountNodes(&d.doc, d.Root(), "root/object"), 1);

    // A path that resolves to the document itself visits nothing.
    seen.clear();
    XmlForEachChild(&d.doc, d.Root(), "", Collect, &seen);
    EXPECT_TRUE(seen.empty());

    seen.clear();
    XmlForEachChildFunctor(&d.doc, root, "object", [&](TiXmlNode* node) { seen.push_back(NameOf(node)); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

    // Siblings of any name, until the callback says stop.
    seen.clear();
    // The walk starts at the node the path finds and continues through later siblings of any name.
    XmlForEachSibling(&d.doc, "root/object", StopAtImage, &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"object:a", "image:i"}));
}

TEST(XmlAttributes, TypedReadersKeepTheDefaultWhenAbsentOrUnrecognised) {
    ParsedDoc d("<e i='12px' bad='abc' neg='-3' big='99999999999' huge='1e300' f='1,5' t='true' one='1' f0='0'"
                " cap='True' yes='yes' empty=''/>");
    TiXmlNode* e = XmlFindPath(d.Root(), "e");

    int i = 7;
    // "12px" reads its leading digits. For "bad" the result is true with 0, so true means only
    // that the attribute exists.
    EXPECT_TRUE(XmlAttrInt(e, "i", &i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(XmlAttrInt(e, "bad", &i));
    EXPECT_EQ(i, 0);
    i = 7;
    EXPECT_FALSE(XmlAttrInt(e, "missing", &i));
    EXPECT_EQ(i, 7);
    // An out-of-range value clamps to INT_MAX.
    EXPECT_TRUE(XmlAttrInt(e, "big", &i));
    EXPECT_EQ(i, 2147483647);

    unsigned u = 5;
    EXPECT_FALSE(XmlAttrUInt(e, "missing", &u));
    EXPECT_EQ(u, 5u);
    EXPECT_TRUE(XmlAttrUInt(e, "neg", &u));
    // A negative value wraps, so -3 becomes 4294967293.
    EXPECT_EQ(u, unsigned(-3));

    float f = 0;
    EXPECT_TRUE(XmlAttrFloat(e, "f", &f));
    // The comma is not a decimal separator, so "1,5" reads as 1.
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(XmlAttrFloat(e, "huge", &f));  // saturates instead of an undefined conversion
    EXPECT_EQ(f, FLT_MAX);

    struct BoolCase {
        const char* attr;
        bool found;
        bool value;
    };
    // Matching is case-sensitive, so "True" and "yes" are refused like a missing attribute.
    const BoolCase cases[] = {{"t", true, true},       {"one", true, true},   {"f0", true, false},
                              {"cap", false, false},   {"yes", false, false}, {"empty", false, false},
                              {"missing", false, false}};
    for (const BoolCase& c : cases) {
        bool b = false;
        EXPECT_EQ(XmlAttrBool(e, c.attr, &b), c.found) << c.attr;
        EXPECT_EQ(b, c.value) << c.attr;
        b = true;  // a refused word leaves the default
        XmlAttrBool(e, c.attr, &b);
        EXPECT_EQ(b, c.found ? c.value : true) << c.attr;
    }

    // Readers on no node, or on a node that is not an element.
    ParsedDoc text("<e>hello</e>");
    // The first child of e is the text node "hello", not an element.
    TiXmlNode* textNode = XmlFindPath(text.Root(), "e")->FirstChild();
    std::string s = "keep";
    EXPECT_FALSE(XmlAttrString(nullptr, "name", &s));
    EXPECT_FALSE(XmlAttrString(textNode, "name", &s));
    EXPECT_EQ(s, "keep");
}

TEST(XmlAttributes, RectanglesFromPositionAndSizeSaturate) {
    ParsedDoc d("<e><r x='10' y='20' w='5' h='7'/><partial x='3'/><huge x='2147483000' y='-2147483000' w='9999' h='-9999'/></e>");
    TiXmlNode* e = XmlFindPath(d.Root(), "e");
    // Width and height are added to x and y to give the far edges: 10+5=15 and 20+7=27.
    EXPECT_EQ(XmlAttrRectXYWH(XmlFindPath(e, "r")), GX50::TRect(10, 20, 15, 27));
    // Missing attributes count as zero.
    EXPECT_EQ(XmlAttrRectXYWH(XmlFindPath(e, "partial")), GX50::TRect(3, 0, 3, 0));
    // 2147483000+9999 passes INT_MAX and -2147483000-9999 passes INT_MIN, so both far edges clamp.
    EXPECT_EQ(XmlAttrRectXYWH(XmlFindPath(e, "huge")), GX50::TRect(2147483000, -2147483000, INT_MAX, INT_MIN));
}

TEST(XmlAttributes, ChildColorAndVec2ReadOnlyThePresentComponents) {
    ParsedDoc d("<e><color a='128'/><bright r='510'/><pos y='4.5'/></e>");
    TiXmlNode* e = XmlFindPath(d.Root(), "e");
    GX50::TColor c(0.1f, 0.2f, 0.3f, 1.0f);
    EXPECT_TRUE(XmlChildColor(e, "color", &c));
    EXPECT_EQ(c.r, 0.1f);
    EXPECT_EQ(c.g, 0.2f);
    EXPECT_EQ(c.b, 0.3f);
    // Only alpha is present; 128/255 is about 0.502, and the other channels keep their values.
    EXPECT_NEAR(c.a, 0.502f, 0.001f);
    EXPECT_TRUE(XmlChildColor(e, "bright", &c));
    // 510/255 gives 2.0 with no clamp to 1.
    EXPECT_FLOAT_EQ(c.r, 2.0f);
    EXPECT_FALSE(XmlChildColor(e, "none", &c));

    GX50::TVec2 v(1, 2);
    EXPECT_TRUE(XmlChildVec2(e, "pos", &v));
    // Only y is present, so x keeps its 1.
    EXPECT_EQ(v, GX50::TVec2(1.0f, 4.5f));
    EXPECT_FALSE(XmlChildVec2(e, "none", &v));
}

TEST(XmlSubstitution, AppliesTheTableThroughEveryReader) {
    // A pattern is replaced inside longer values such as "DOOR_open", and before parsing, so "N"
    // reads as 42.
    SubstitutionScope scope({{"DOOR", "gate"}, {"N", "42"}});
    ParsedDoc d("<e s='DOOR_open' n='N' b='DOOR'/>");
    TiXmlNode* e = XmlFindPath(d.Root(), "e");
    std::string s;
    EXPECT_TRUE(XmlAttrString(e, "s", &s));
    EXPECT_EQ(s, "gate_open");
    char buffer[32] = "";
    EXPECT_TRUE(XmlAttrCString(e, "s", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "gate_open");
    int n = 0;
    EXPECT_TRUE(XmlAttrInt(e, "n", &n));
    EXPECT_EQ(n, 42);
    EXPECT_EQ(XmlApplySubstitutions("DOOR DOOR N"), "gate gate 42");
}

TEST(XmlSubstitution, SelfContainingOrEmptyPatternsStopAndAreLoggedOnce) {
    LogCapture log;
    SubstitutionScope scope({{"@", "user@host"}, {"", "x"}});
    // A replacement that contains its own pattern is applied once per occurrence instead of
    // growing forever.
    EXPECT_EQ(XmlApplySubstitutions("@ and @"), "user@host and user@host");
    EXPECT_EQ(XmlApplySubstitutions("@"), "user@host");
    EXPECT_TRUE(log.Contains("\"@\"", "replacement contains its pattern"));
    EXPECT_TRUE(log.Contains("empty pattern"));
    int lines = 0;
    for (const std::string& line : log.Lines()) lines += line.find("\"@\"") != std::string::npos;
    // Across two calls the self-containing entry is logged only once.
    EXPECT_EQ(lines, 1);
}

TEST(XmlSubstitution, EachReplacementRestartsTheSearchFromTheBeginning) {
    struct Case {
        std::vector<stXmlSubstitution> table;
        const char* text;
        const char* expected;
    };
    // Entries run in table order. Each repeats from the start of the text until it no longer
    // matches, for example "aaaa" -> "aaa" -> "aa" -> "a".
    const Case cases[] = {
        {{{"ab", "a"}}, "aabb", "aa"},              // "aabb" -> "aab" -> "aa"
        {{{"aa", "a"}}, "aaaa", "a"},
        {{{"xy", "y"}, {"yy", "z"}}, "xxyy", "z"},  // table order: "xxyy" -> "yy" -> "z"
        {{{"yy", "z"}, {"xy", "y"}}, "xxyy", "xxz"},  // an entry never runs again after a later one
        {{{"b", ""}}, "abcb", "ac"},
        {{{"N", "42"}}, "no match", "no match"},
    };
    for (const Case& c : cases) {
        SubstitutionScope scope(c.table);
        EXPECT_EQ(XmlApplySubstitutions(c.text), c.expected) << c.text;
    }
}

TEST(XmlSubstitution, AnEntryThatKeepsMatchingStopsAtTheCap) {
    // "ab" -> "bbaa" forms a new "ab" with its neighbours at every step.
    SubstitutionScope scope({{"ab", "bbaa"}, {"<", "["}});
    LogCapture log;
    // Each replacement adds two characters, so the cap of 4096 replacements keeps the value under
    // the bound checked next.
    const std::string value = XmlApplySubstitutions("<aab");
    EXPECT_LT(value.size(), 4u * 4096u + 8u);
    EXPECT_EQ(value[0], '[');  // the next entry still ran
    EXPECT_TRUE(log.Contains("\"ab\"", "after 4096 replacements"));
}

TEST(XmlAttrCString, RefusesValuesThatDoNotFitTheBuffer) {
    // The value grows from 6 to 600 characters only after substitution.
    SubstitutionScope scope({{"$LONG$", std::string(600, 'y')}});
    const std::string raw(511, 'r');
    const std::string text = "<e short='ab' grows='$LONG$' raw='" + raw + "' fits='" + std::string(15, 'f') + "'/>";
    ParsedDoc d(text.c_str());
    // The document value names the file in the log line that reports a refused attribute.
    d.doc.document->SetValue("core/widgets.xml");
    TiXmlNode* e = XmlFindPath(d.Root(), "e");
    LogCapture log;
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(XmlAttrCString(e, "raw", buffer, sizeof buffer));      // raw limit
    EXPECT_FALSE(XmlAttrCString(e, "grows", buffer, sizeof buffer));    // longer after substitution
    // The size counts the terminating NUL.
    EXPECT_FALSE(XmlAttrCString(e, "fits", buffer, 15));                // 15 characters need 16 bytes
    // A refused value leaves the buffer untouched.
    EXPECT_EQ(buffer[0], '#');
    EXPECT_TRUE(log.Contains("core/widgets.xml", "\"grows\""));
    EXPECT_TRUE(XmlAttrCString(e, "fits", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(15, 'f'));
}

TEST(StrParseBool, AcceptsOnlyTheFourWords) {
    bool b = true;
    // "0" is accepted as false, while an upper-case "FALSE" and a null text are refused.
    EXPECT_TRUE(StrParseBool("0", &b));
    EXPECT_FALSE(b);
    EXPECT_FALSE(StrParseBool("FALSE", &b));
    EXPECT_FALSE(StrParseBool(nullptr, &b));
    std::string s;
    // StrAssign copies the text and reports success.
    EXPECT_TRUE(StrAssign("x", &s));
    EXPECT_EQ(s, "x");
}

} // namespace
