#pragma once
#include "scene/cObjectHandle.h"

#include <array>
#include <string>
#include <vector>

class cGraphics;
class cObject;
struct stXmlDoc;

// One page of the guide.
struct stGuidePage {
    int chapter = -1;  // index into chapter_titles; -1: no title
    std::string text;  // "- " + item per line, lines joined by "<br\>"
    std::array<std::string, 5> images;  // screenshot file names by slot; empty: none
};

// The in-game guide: a book of pages inside the interface object "guide", read from an XML
// file. Page 0 is the table of contents when the file has one (its lines are buttons); the
// other pages belong to chapters and show a chapter title, bullet lines and up to five
// screenshots. There is one guide for the program (GetGuide), made before the first frame.
//
// The guide's objects are held weakly: an interface deleted under the guide leaves it without
// pages to show, never with a dangling pointer. Its graphics are looked up through them.
class cGuide {
public:
    cGuide() = default;
    cGuide(const cGuide&) = delete;
    cGuide& operator=(const cGuide&) = delete;

    // Binds the guide object, reads the file (through the path resolver) and shows page 0.
    // A file that does not load leaves the guide without pages (logged).
    void Load(cObject* guide, const std::string& file);
    // Shows page index; false (nothing changed) for an index that is no page or without a
    // guide object.
    bool ShowPage(int index);
    // Opens the first page of the chapter of the table-of-contents button (page 0 when the
    // button has no chapter); false when the object is no button of the table.
    bool OpenChapter(cObject* button);
    // Back to the state of program start.
    void Reset();

    int GetPageCount() const { return int(pages.size()); }
    cObject* GetRoot() const { return root.Get(); }

    cObjectHandle root;
    int current_page = 0;
    std::vector<stGuidePage> pages;
    std::vector<std::string> chapter_titles;
    // One per chapter of the file, in order: a chapter's ordinal is its index here, while its
    // title stands in chapter_titles after the table of contents' own title.
    std::vector<int> chapter_first_page;
    std::array<cObjectHandle, 5> image_slots;
    std::vector<cObjectHandle> toc_buttons;

private:
    cObject* Find(const char* name) const;
    cGraphics* PageNumber() const;
    cGraphics* Title() const;
    cGraphics* Text() const;
    void ReadContents(stXmlDoc& doc);
    void ShowImages(const stGuidePage& page);

    // The text box as the interface made it; pictures narrow it page by page.
    int mTextWidth = 0;
    int mTextHeight = 0;
    // Page 0 is a table of contents: the interface has "guide_toc" and the file a "toc".
    bool mHasContents = false;
};

// The program's guide.
cGuide& GetGuide();
