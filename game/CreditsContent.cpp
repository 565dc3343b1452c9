/*
 * Parses the credits XML into one engine-wide stCreditsContent held by a unique_ptr.
 * LoadCreditsContent replaces any earlier record before it reads the file, so a failed load leaves
 * an empty record rather than the old one. The settings give the two template element lists, four
 * indents and two back sources; each root "block" then becomes a block of sections of members, in
 * file order. The template pointers point into the record's own document, which the destructor
 * frees, so they stay valid only until FreeCreditsContent or the next load.
 */
#include "game/CreditsContent.h"

#include "framework/kvWriteDbg.h"

#include <tinyxml.h>

#include <memory>

namespace {

// Owning pointer behind GetCreditsContent; resetting it destroys the record and, with it, the
// document its template pointers refer to.
std::unique_ptr<stCreditsContent> sContent;

// Reads the named settings child's "value" attribute as unsigned; value starts at 0 and is
// returned unchanged when the helper does not set it.
unsigned ReadIndent(TiXmlNode* settings, const char* name) {
    unsigned value = 0;
    XmlAttrUInt(XmlFindPath(settings, name), "value", &value);
    return value;
}

} // namespace

stCreditsContent::~stCreditsContent() { XmlFreeDocument(&document); }

bool LoadCreditsContent(const std::string& path) {
    // The old record goes here, before the file is even tried, so pointers taken from it are
    // invalid from this point on.
    sContent = std::make_unique<stCreditsContent>();
    stCreditsContent& content = *sContent;
    XmlLoadDocument(&content.document, path.c_str());
    if (!content.document.loaded) {
        kvWriteDbgLine(path + ": " + XmlDescribeError(content.document) + "; the credits are empty");
        return false;
    }
    TiXmlElement* root = content.document.document->RootElement();
    // Without a "settings" child, both template lists stay empty and all indents stay 0, but the
    // blocks below are still read.
    if (TiXmlNode* settings = XmlFindPath(root, "settings")) {
        // Only direct children with these two tags are kept, each list in file order; any other
        // tag is ignored.
        for (TiXmlElement* e = settings->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string tag = e->Value();
            if (tag == "graphics_text") content.textTemplates.push_back(e);
            else if (tag == "graphics") content.graphics.push_back(e);
        }
        content.blockIndent = ReadIndent(settings, "block_indent");
        content.sectionIndent = ReadIndent(settings, "section_indent");
        content.memberIndent = ReadIndent(settings, "member_indent");
        content.firstMemberIndent = ReadIndent(settings, "first_member_indent");
        XmlAttrString(XmlFindPath(settings, "back_section"), "source", &content.backSection);
        XmlAttrString(XmlFindPath(settings, "back_member"), "source", &content.backMember);
    }
    // A document without a root element skips the block loop; the order of blocks, sections and
    // members follows the file.
    for (TiXmlElement* b = root ? root->FirstChildElement("block") : nullptr; b; b = b->NextSiblingElement("block")) {
        stCreditsBlock& block = content.blocks.emplace_back();
        XmlAttrString(b, "name", &block.name);
        for (TiXmlElement* s = b->FirstChildElement("section"); s; s = s->NextSiblingElement("section")) {
            stCreditsSection& section = block.sections.emplace_back();
            XmlAttrString(s, "name", &section.name);
            XmlAttrInt(s, "non_text", &section.nonText);
            XmlAttrInt(s, "template_id", &section.templateId);
            for (TiXmlElement* m = s->FirstChildElement("member"); m; m = m->NextSiblingElement("member")) {
                stCreditsMember& member = section.members.emplace_back();
                XmlAttrString(m, "name", &member.name);
                XmlAttrInt(m, "graphics_id", &member.graphicsId);
                XmlAttrInt(m, "template_id", &member.templateId);
            }
        }
    }
    return true;
}

stCreditsContent* GetCreditsContent() { return sContent.get(); }

void FreeCreditsContent() { sContent.reset(); }
