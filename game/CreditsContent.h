#pragma once
#include "core/XmlHelpers.h"

#include <string>
#include <vector>

class TiXmlElement;

// The credits screen's text, read once from the content file the game configuration names
// ("credits_content"): blocks of sections of members (names from the string table, or
// pictures) and the spacing between them. docs/credits.md describes the file.
struct stCreditsMember {
    std::string name;
    int graphicsId = 0;  // 1-based into the "graphics" templates; 0: a text member
    int templateId = 0;  // 0-based into the "graphics_text" templates
};

struct stCreditsSection {
    std::string name;
    int nonText = 0;
    int templateId = 0;
    std::vector<stCreditsMember> members;
};

struct stCreditsBlock {
    std::string name;
    std::vector<stCreditsSection> sections;
};

struct stCreditsContent {
    stCreditsContent() = default;
    ~stCreditsContent();
    stCreditsContent(const stCreditsContent&) = delete;
    stCreditsContent& operator=(const stCreditsContent&) = delete;

    // Kept while the content lives: the templates are its elements.
    stXmlDoc document;
    std::vector<TiXmlElement*> textTemplates;
    std::vector<TiXmlElement*> graphics;
    unsigned blockIndent = 0;
    unsigned sectionIndent = 0;
    unsigned memberIndent = 0;
    unsigned firstMemberIndent = 0;
    std::string backSection;
    std::string backMember;
    std::vector<stCreditsBlock> blocks;
};

// Reads the content file into the one engine-wide record (replacing an earlier one). False,
// logged, when the file does not load; the record is then empty.
bool LoadCreditsContent(const std::string& path);
// The record; null before a load and after FreeCreditsContent.
stCreditsContent* GetCreditsContent();
void FreeCreditsContent();
