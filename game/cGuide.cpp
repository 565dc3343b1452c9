/*
 * Builds the in-game guide from its XML file and drives its pages. Load resets everything, binds
 * the interface objects through handles, records the text box's size and calls ReadContents.
 * ReadContents turns each "toc" element into a contents page and each chapter's "page" elements
 * into pages with bullet text and screenshot names. ShowPage fills the page number, title, text
 * and pictures, and shows or hides the contents, image and navigation objects. ShowImages narrows
 * the text box to the leftmost screenshot, and OpenChapter maps a contents button to its chapter's
 * first page.
 */
#include "game/cGuide.h"

#include "core/XmlHelpers.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <tinyxml.h>

#include <cstdio>

namespace {

// Touches the guide during static initialization so that it exists before main.
[[maybe_unused]] const cGuide& gInitialGuide = GetGuide();

// Matches the size of stGuidePage::images and of image_slots; "img" positions are checked against
// it.
constexpr int kImageSlots = 5;
// Screenshots end this far left of the text's right edge.
constexpr float kImageMargin = 5.0f;
// Start value of the leftmost search; if the value stays at this, no slot received a picture.
constexpr float kNoImageEdge = 1024.0f;

std::string ElementText(const TiXmlElement* element) {
    // A missing element, or one without text, gives an empty string.
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

cGraphics* FirstGraphics(cObject* object) {
    return object && !object->GetGraphics().empty() ? object->GetGraphics().front() : nullptr;
}

void ShowAtOnce(cObject* object, bool show) {
    if (!object) return;
    // Enabled and visible follow show together, with visibility changed without a fade. SetVisible
    // runs only on a real change.
    object->SetEnabled(show, false);
    if (object->visible != show) object->SetVisible(show, 0.0f, false);
}

} // namespace

cGuide& GetGuide() {
    static cGuide guide;
    return guide;
}

void cGuide::Reset() {
    // Clears the handles and every page list, so a later Load starts from nothing.
    root.Reset();
    current_page = 0;
    pages.clear();
    chapter_titles.clear();
    chapter_first_page.clear();
    for (cObjectHandle& slot : image_slots) slot.Reset();
    toc_buttons.clear();
    mTextWidth = mTextHeight = 0;
    mHasContents = false;
}

cObject* cGuide::Find(const char* name) const {
    cObject* guide = root.Get();
    return guide ? guide->FindChild(name, true) : nullptr;
}

cGraphics* cGuide::PageNumber() const {
    cObject* guide = root.Get();
    return guide ? guide->FindGraphics("page_number") : nullptr;
}

cGraphics* cGuide::Title() const {
    cObject* content = Find("guide_content");
    return content ? content->FindGraphics("title") : nullptr;
}

cGraphics* cGuide::Text() const {
    cObject* content = Find("guide_content");
    return content ? content->FindGraphics("text") : nullptr;
}

void cGuide::Load(cObject* guide, const std::string& file) {
    // Reset comes first so that pages, buttons and slots of an earlier guide never mix with this
    // one. A null guide leaves the guide empty.
    Reset();
    if (!guide) return;
    root = cObjectHandle(guide);
    if (cObject* content = Find("guide_content")) {
        if (cObject* images = content->FindChild("guide_images", true)) {
            const std::vector<cObject*>& children = images->GetChildren();
            // Slots take the children of "guide_images" in child order. Children past the fifth
            // are ignored, and missing ones leave null slots that ShowImages skips.
            for (size_t i = 0; i < children.size() && i < image_slots.size(); ++i) image_slots[i] = cObjectHandle(children[i]);
        }
    }
    if (cObject* toc = Find("guide_toc"))
        for (cObject* button : toc->GetChildren()) toc_buttons.emplace_back(button);
    if (cGraphics* text = Text()) {
        // The text graphics' source rectangle, as loaded, is the full text box. ShowImages narrows
        // from this size on each page, not from the last page's width.
        mTextWidth = text->GetDrawParams().mSourceRect.right;
        mTextHeight = text->GetDrawParams().mSourceRect.bottom;
    }

    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    if (doc.loaded) ReadContents(doc);
    else kvWriteDbgLine(file + ": " + XmlDescribeError(doc) + "; the guide has no pages");
    XmlFreeDocument(&doc);
    // This runs even when the file failed to load. With no pages, ShowPage refuses index 0 and
    // changes nothing.
    ShowPage(0);
}

void cGuide::ReadContents(stXmlDoc& doc) {
    TiXmlElement* xml = doc.document->RootElement();
    if (!xml) return;
    // Contents are read only when the interface has "guide_toc". Otherwise "toc" elements are
    // ignored and page 0 is a chapter page.
    if (Find("guide_toc")) {
        size_t button = 0;
        for (TiXmlElement* toc = xml->FirstChildElement("toc"); toc; toc = toc->NextSiblingElement("toc")) {
            // Every "toc" element becomes a page of its own, with no text or images.
            stGuidePage& page = pages.emplace_back();
            mHasContents = true;
            if (TiXmlElement* h2 = toc->FirstChildElement("h2")) {
                // The title's index is the number of titles already stored, so the first contents
                // title gets 0.
                page.chapter = int(chapter_titles.size());
                chapter_titles.push_back(ElementText(h2));
            }
            TiXmlElement* ul = toc->FirstChildElement("ul");
            for (TiXmlElement* li = ul ? ul->FirstChildElement("li") : nullptr; li; li = li->NextSiblingElement("li")) {
                // The button counter runs across all "toc" elements: the n-th "li" in the file
                // labels the n-th button, and items beyond the buttons are skipped.
                cObject* object = button < toc_buttons.size() ? toc_buttons[button].Get() : nullptr;
                ++button;
                cGraphics* label = FirstGraphics(object);
                if (!label) continue;
                label->SetText(ElementText(li), false, true);
                // Only the text itself takes the click.
                GX50::TRect bounds;
                label->GetTextBounds(&bounds);
                const GX50::TVec2 at = label->GetPosition();
                // Example: text bounds (0, 0, 120, 20) with the label at (40, 300) give the click
                // area (40, 300, 160, 320).
                object->SetArea(GX50::TRect(bounds.left + int(at.x), bounds.top + int(at.y), bounds.right + int(at.x),
                                            bounds.bottom + int(at.y)),
                                true);
            }
        }
    }
    TiXmlNode* guide = XmlFindPath(xml, "guide");
    for (TiXmlElement* chapter = guide ? guide->FirstChildElement("chapter") : nullptr; chapter;
         chapter = chapter->NextSiblingElement("chapter")) {
        TiXmlElement* h2 = chapter->FirstChildElement("h2");
        // A chapter without "h2" adds no title, no ordinal and no pages.
        if (!h2) {
            kvWriteDbg("%s: a \"chapter\" without \"h2\"; skipped with its pages", XmlDocName(&doc));
            continue;
        }
        // The title's index counts the table of contents' title; the chapter's ordinal does not.
        const int title = int(chapter_titles.size());
        const size_t ordinal = chapter_first_page.size();
        chapter_titles.push_back(ElementText(h2));
        chapter_first_page.push_back(0);
        for (TiXmlElement* e = chapter->FirstChildElement("page"); e; e = e->NextSiblingElement("page")) {
            const int index = int(pages.size());
            stGuidePage& page = pages.emplace_back();
            page.chapter = title;
            // A zero entry is treated as unset and receives this page's index.
            if (chapter_first_page[ordinal] == 0) chapter_first_page[ordinal] = index;
            for (TiXmlElement* img = e->FirstChildElement("img"); img; img = img->NextSiblingElement("img")) {
                // Defaulting to kImageSlots sends an "img" without a position into the
                // out-of-range branch, so it is skipped.
                int position = kImageSlots;
                XmlAttrInt(img, "position", &position);
                if (position < 0 || position >= kImageSlots) {
                    kvWriteDbg("%s: \"img\" position %d is no slot 0..4; ignored", XmlDocName(&doc), position);
                    continue;
                }
                // A later "img" with the same position overwrites the earlier name.
                XmlAttrString(img, "src", &page.images[size_t(position)]);
            }
            TiXmlElement* ul = e->FirstChildElement("ul");
            for (TiXmlElement* li = ul ? ul->FirstChildElement("li") : nullptr; li; li = li->NextSiblingElement("li")) {
                // Example: items "a" and "b" give "- a<br\>- b".
                if (!page.text.empty()) page.text += "<br\\>";
                page.text += "- " + ElementText(li);
            }
        }
    }
}

bool cGuide::ShowPage(int index) {
    // A saved page number is outside data: a negative one is refused like one past the end.
    if (!root || index < 0 || index >= int(pages.size())) return false;
    const stGuidePage& page = pages[size_t(index)];
    // 1-3.
    current_page = index;
    if (cGraphics* number = PageNumber()) {
        char text[32];
        // Pages count from 1 on screen: index 2 of 12 pages shows "3 / 12".
        std::snprintf(text, sizeof text, "%d / %d", index + 1, int(pages.size()));
        number->SetText(text, false, true);
    }
    if (cGraphics* title = Title()) {
        // A chapter index outside the titles, such as -1 on a contents page without "h2", clears
        // the title.
        const bool known = page.chapter >= 0 && page.chapter < int(chapter_titles.size());
        title->SetText(known ? chapter_titles[size_t(page.chapter)] : std::string(), false, true);
    }
    // 4.
    // Without contents in the file, page 0 is a chapter's page like any other.
    cObject* toc = Find("guide_toc");
    // Only page 0 of a guide read with contents is the contents page. It shows "guide_toc" and
    // hides the images and text; every other page does the reverse.
    const bool tocPage = mHasContents && index == 0;
    ShowAtOnce(toc, tocPage);
    cObject* content = Find("guide_content");
    ShowAtOnce(content ? content->FindChild("guide_images", true) : nullptr, !tocPage);
    cGraphics* text = Text();
    if (text) text->SetVisible(!tocPage, 0.0f);
    // 5-6.
    if (!tocPage) {
        // Only chapter pages rewrite the text and pictures; the contents page just hides them.
        if (text) text->SetText(page.text, false, true);
        ShowImages(page);
    }
    // 7.
    if (cObject* prev = Find("guide_prev")) prev->SetVisible(index != 0, 0.0f, false);
    if (cObject* first = Find("guide_first")) first->SetVisible(index != 0, 0.0f, false);
    if (cObject* next = Find("guide_next")) next->SetVisible(index < int(pages.size()) - 1, 0.0f, false);
    return true;
}

void cGuide::ShowImages(const stGuidePage& page) {
    float leftmost = kNoImageEdge;
    // Every slot is rewritten on every page, so a slot this page does not use is emptied rather
    // than keeping an earlier picture.
    for (size_t i = 0; i < image_slots.size(); ++i) {
        cObject* slot = image_slots[i].Get();
        cGraphics* picture = FirstGraphics(slot);
        if (!picture) continue;
        const std::string& name = page.images[i];
        if (name.empty()) {
            picture->SetTexture(nullptr, nullptr);
            picture->SetSource(std::string());
            continue;
        }
        const std::string path = "gui/guide/screens/" + name;
        std::shared_ptr<GX50::TTexture> texture = GX50::TTexture::Get(path);
        // A texture that cannot be fetched or loaded is handled like an empty name.
        if (!texture || !texture->LoadNow()) {
            // A missing screenshot leaves the slot empty, not showing the last page's.
            picture->SetTexture(nullptr, nullptr);
            picture->SetSource(std::string());
            continue;
        }
        picture->SetTexture(texture, nullptr);
        picture->SetSource(path);
        // A slot at x 700 with pivot x 100 and scale 0.5 gives a left edge of 700 - 50 - 5 = 645.
        const float left = slot->GetPosition().x - slot->GetPivot().x * slot->GetScale().x - kImageMargin;
        if (left < leftmost) leftmost = left;
    }
    // The text ends left of the leftmost screenshot; a page without one has the whole box.
    cGraphics* text = Text();
    if (!text) return;
    const float x = text->GetPosition().x;
    int width = mTextWidth;
    // With the text at x 100 and that edge at 645, the width becomes 545. An edge at or left of
    // the text's x keeps the full width.
    if (leftmost < kNoImageEdge && leftmost > x) width = int(leftmost - x);
    // SetTextRect runs only when the width changes, and it keeps the stored height.
    if (text->GetDrawParams().mSourceRect.right != width) text->SetTextRect(width, mTextHeight);
}

bool cGuide::OpenChapter(cObject* button) {
    if (!button) return false;
    for (size_t i = 0; i < toc_buttons.size(); ++i) {
        if (toc_buttons[i].Get() != button) continue;
        // The button's ordinal is the chapter's; a button beyond the chapters opens the contents.
        const int first = i < chapter_first_page.size() ? chapter_first_page[i] : 0;
        // ShowPage's result is not passed on: a matched button returns true even if the page was
        // refused.
        ShowPage(first);
        return true;
    }
    return false;
}
