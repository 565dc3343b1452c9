// TinyXML (Debian's 2.6.2) on hostile input. Each parse runs in a child process with an
// alarm, so a library that hangs or aborts fails its test instead of the whole program.
#include "framework/XmlSafety.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

using GX50::IsSafeXmlText;
using GX50::ParseXmlText;

namespace {

// Runs check in a child; "ok" when it returned true, else what happened to the child.
std::string RunIsolated(const std::function<bool()>& check) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        alarm(10);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return "wait failed";
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "ok" : "check failed";
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "hung" : "killed by signal " + std::to_string(WTERMSIG(status));
    return "unknown";
}

// CVE-2023-34194: a NUL right after white space inside a declaration reached an
// assertion. These texts carry no multi-byte sequence, so the library sees them as is.
TEST(TinyXmlMalformed, NulAfterWhiteSpaceDoesNotAbort) {
    for (const char* text : {"<?xml ", "<?xml version=\"1.0\" ", "<?xml\t\n", "<a>\n<?xml  ", "<?xml version='1.0'  \r\n"}) {
        for (TiXmlEncoding encoding : {TIXML_DEFAULT_ENCODING, TIXML_ENCODING_UTF8}) {
            EXPECT_EQ(RunIsolated([text, encoding] {
                          TiXmlDocument doc;
                          doc.Parse(text, nullptr, encoding);
                          return true;
                      }),
                      "ok")
                << text;
        }
    }
}

// CVE-2021-42260 (endless loop on a sequence starting 0xEF) and the reader's step over
// a truncated multi-byte sequence: the guard refuses the text before the parser runs.
TEST(TinyXmlMalformed, TruncatedUtf8SequenceIsRefusedBeforeParsing) {
    const char* texts[] = {
        "\xEF\xBB\xBF<a>\xEF",
        "<a>\xEF\xBB",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b=\"\xEF",
        "\xEF\xBB\xBF<a>\xC3",
        "<a>\xF0\x9F\x98",
    };
    for (const char* text : texts) {
        EXPECT_EQ(RunIsolated([text] {
                      LogCapture log;
                      TiXmlDocument doc;
                      return !ParseXmlText(doc, text, "hostile.xml") && log.Lines().size() == 1 &&
                             log.Contains("hostile.xml", "truncated UTF-8");
                  }),
                  "ok")
            << text;
    }
}

TEST(TinyXmlMalformed, GuardAcceptsWellFormedTextAndRefusesTheRest) {
    const struct {
        std::string text;
        bool safe;
    } cases[] = {
        {"<a>\xC3\xA9</a>", true},
        {"\xEF\xBB\xBF<a/>", true},
        {"<a>\xE2\x82\xAC</a>\n", true},
        {"<a>\xE2\x82\xAC", true},  // a complete sequence at the very end is fine
        {"", true},                 // empty: the parser reports it
        {"<a>\xEF", false},
        {"<a>\xEF\xBB", false},
        {"<a>\xF0\x9F\x98", false},
        {std::string("<a>\0</a>", 8), false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(IsSafeXmlText(c.text.c_str(), c.text.size(), why), c.safe) << c.text;
        EXPECT_EQ(why.empty(), c.safe) << c.text;
    }
    std::string why;
    EXPECT_FALSE(IsSafeXmlText(nullptr, 0, why));
}

TEST(TinyXmlMalformed, MalformedDocumentsFailWithOneLogLine) {
    const struct {
        std::string text;
        bool rejected;  // false: TinyXML is lenient here; it must only survive it
    } cases[] = {
        {"", true},
        {"   \n", true},
        {"<a>", true},
        {"<a></b>", true},
        {"<a b=\"1\" b=\"2\"/>", true},
        {"<a><![CDATA[x</a>", true},
        {"<a b=\"unterminated/>", true},
        {"<a>&#xFFFFFFFFF;</a", true},
        {"<", false},
        {"</a>", false},
        {"<a b=></a>", false},
        {"<!DOCTYPE", false},
        {"<a>" + std::string(5000, '<') + "</a>", false},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        const bool rejected = c.rejected;
        EXPECT_EQ(RunIsolated([text, rejected] {
                      LogCapture log;
                      TiXmlDocument doc;
                      const bool parsed = ParseXmlText(doc, text, "broken.xml");
                      if (parsed) return !rejected && log.Lines().empty();
                      return log.Lines().size() == 1 &&
                             (log.Contains("broken.xml", "XML error") || log.Contains("broken.xml", "not parsed"));
                  }),
                  "ok")
            << text.substr(0, 40);
    }
    LogCapture log;
    TiXmlDocument doc;
    EXPECT_TRUE(ParseXmlText(doc, "<root><a b=\"1\"/></root>", "good.xml"));
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_STREQ(doc.RootElement()->Value(), "root");
}

// How deep elements nest in a parsed tree, following the first child element.
int ElementDepth(const TiXmlDocument& doc) {
    int depth = 0;
    for (const TiXmlElement* e = doc.RootElement(); e; e = e->FirstChildElement()) ++depth;
    return depth;
}

std::string Repeat(const std::string& unit, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += unit;
    return text;
}

// TinyXML recurses once per nested element: 40,000 levels overflow its stack. The guard
// counts nesting the way the parser steps through the text, so end tags the parser never
// sees as end tags (inside attribute values, stepped over as part of a character
// reference or a multi-byte character, swallowed by an unknown tag) do not hide depth.
TEST(TinyXmlMalformed, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    const std::string deep = Repeat("<a>", 40000) + Repeat("</a>", 40000);
    EXPECT_EQ(RunIsolated([deep] {
                  LogCapture log;
                  TiXmlDocument doc;
                  return !ParseXmlText(doc, deep, "deep.xml") && log.Lines().size() == 1 &&
                         log.Contains("deep.xml: not parsed: elements nested deeper than 256 levels");
              }),
              "ok");

    const struct {
        const char* what;
        std::string open;
    } tricks[] = {
        {"plain", "<a>"},
        {"end tags in attribute values", "<a x=\"</a>\" y='</a>'>"},
        {"end tag inside a hexadecimal reference", "<a>&#x</a>x41;"},
        {"end tag inside a decimal reference", "<a>&#</a>#65;"},
        {"end tag inside a multi-byte character", "<a>\xE2</a>"},
        {"end tag inside a declaration's value", "<a><?xml version=\"</a>\"?>"},
        {"end tag swallowed by an unknown tag", "<a><!</a>"},
        {"white space and a byte-order mark", "<a\n b = '1' >\xEF\xBB\xBF"},
    };
    for (const auto& t : tricks) {
        SCOPED_TRACE(t.what);
        // Within the limit the guard agrees with the parser: the tree is that deep.
        for (int n : {200, GX50::kMaxXmlDepth}) {
            const std::string text = Repeat(t.open, n) + Repeat("</a>", n);
            std::string why;
            EXPECT_TRUE(IsSafeXmlText(text.c_str(), text.size(), why)) << why;
            TiXmlDocument doc;
            ASSERT_TRUE(ParseXmlText(doc, text, "nested.xml"));
            EXPECT_EQ(ElementDepth(doc), n);
        }
        const std::string text = Repeat(t.open, GX50::kMaxXmlDepth + 1) + Repeat("</a>", GX50::kMaxXmlDepth + 1);
        std::string why;
        EXPECT_FALSE(IsSafeXmlText(text.c_str(), text.size(), why));
        EXPECT_EQ(why, "elements nested deeper than 256 levels");
    }

    // Tags inside comments and CDATA, and siblings, are not nesting.
    for (const std::string& text :
         {"<r>" + Repeat("<!-- <a><a> -->", 1000) + "</r>", "<r>" + Repeat("<![CDATA[<a>]]>", 1000) + "</r>",
          "<r>" + Repeat("<a><b/></a>", 1000) + "</r>"}) {
        std::string why;
        EXPECT_TRUE(IsSafeXmlText(text.c_str(), text.size(), why)) << why;
    }
}

// The parser steps past the terminator of a text that ends inside these.
TEST(TinyXmlMalformed, TextsEndingInsideACommentCdataOrValueAreRefused) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"<a><!-- never closed", "unterminated comment"},
        {"<a><![CDATA[ never closed", "unterminated CDATA section"},
        {"<a b=\"never closed", "unterminated attribute value"},
        {"<a b='x'><c d='never closed", "unterminated attribute value"},
        {"<?xml version=\"1.0", "unterminated attribute value"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(IsSafeXmlText(c.text, std::strlen(c.text), why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

} // namespace
