/*
 * Builds the credits screen out of parsed credits content and runs it as a location. Each block,
 * section and member becomes a disabled, unsaved object. Text entries get a text template's
 * graphic plus an optional backing picture, and their graphics are centred on one point. Objects
 * are then hung top to bottom, each under its parent at a running y. Enter builds the credits once
 * under the location's "credits_content" object; Render and Update drive that location's scene
 * through the game controller.
 */
#include "states/cCreditsState.h"

#include "framework/kvWriteDbg.h"
#include "game/CreditsContent.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// The object's rectangle with its children; an object with nothing to show has an empty one.
GX50::TRect Bounds(cObject* object, bool includeChildren) {
    const GX50::TRect r = object->GetBoundingRect(includeChildren);
    // An inverted rectangle counts as empty. For example, left 10 and right 5 give (0,0,0,0), so
    // Stack then adds only the gap.
    return r.right >= r.left && r.bottom >= r.top ? r : GX50::TRect(0, 0, 0, 0);
}

cObject* NewCreditsObject(const std::string& name) {
    // Each credits object is named after its entry plus "_object". It is left out of saves and
    // starts disabled.
    cObject* object = cObject::CreateByTypeName("");
    object->name = name + "_object";
    object->saving_enabled = false;
    object->SetEnabled(false, false);
    return object;
}

// The template's text graphic showing the string of id, then the backing picture.
void AddText(cObject* object, const stCreditsContent& content, int templateId, const std::string& id,
             const std::string& back) {
    // With an out-of-range id the object gets neither the text nor the backing picture.
    if (templateId < 0 || size_t(templateId) >= content.textTemplates.size()) {
        kvWriteDbg("Credits: \"%s\" names text template %d of %zu; its text is left out", id.c_str(), templateId,
                   content.textTemplates.size());
        return;
    }
    // LoadGraphicsElement takes a non-const document, while the content is held const.
    stXmlDoc* doc = const_cast<stXmlDoc*>(&content.document);
    if (cGraphics* text = object->LoadGraphicsElement(doc, content.textTemplates[size_t(templateId)]))
        text->SetText(id, true, false);
    if (!back.empty()) {
        // The backing picture is loaded after the text from a temporary "graphics" element that
        // carries only a source attribute.
        TiXmlElement picture("graphics");
        picture.SetAttribute("source", back.c_str());
        object->LoadGraphicsElement(doc, &picture);
    }
}

// Activates the object with its graphics, which then share one centre: that of the object's
// rectangle.
void CentreGraphics(cObject* object) {
    object->Activate();
    // Bounds are measured from the graphics as loaded. They are refreshed again at the end so
    // later Bounds calls see the graphics at the common centre.
    object->RefreshBounds();
    const GX50::TRect r = Bounds(object, false);
    const GX50::TVec2 centre(float(r.left + r.right) / 2.0f, float(r.top + r.bottom) / 2.0f);
    object->CenterGraphicsPivots();
    for (cGraphics* g : object->GetGraphics()) {
        g->SetPosition(centre);
        g->InvalidateMatrix();
    }
    object->RefreshBounds();
}

// Hangs child below parent at y, the middle of its top edge on the parent's centre line x.
float Stack(cObject* parent, cObject* child, float x, float y, float gap) {
    child->RefreshBounds();
    const GX50::TRect r = Bounds(child, true);
    // With the pivot at the middle of the top edge, the child's top centre lands at (x, y).
    child->SetPivot(GX50::TVec2(float(r.left + r.right) / 2.0f, float(r.top)));
    child->SetPosition(GX50::TVec2(x, y));
    parent->AddChild(child, true);
    child->InvalidateTransform();
    // This returns the y for the next sibling. For example, y 0, top 10, bottom 50 and gap 8 give
    // 48. A negative height counts as 0.
    return y + float(std::max(r.bottom - r.top, 0)) + gap;
}

} // namespace

cCreditsState::cCreditsState() { RegisterLocalCallback("MouseClick", &cCreditsState::MouseClick); }

cCreditsState::~cCreditsState() { FreeCreditsContent(); }

void cCreditsState::Enter() {
    // A repeated Enter while active builds nothing.
    if (mActive) return;
    cGameState::Enter();
    cGameController* controller = mGameController;
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    cObject* container = root ? root->ResolveActionTarget("credits_content") : nullptr;
    const stCreditsContent* content = GetCreditsContent();
    if (container && content) BuildCredits(container, *content);
}

void cCreditsState::BuildCredits(cObject* container, const stCreditsContent& content) {
    // Re-entering the screen later finds the container filled and does not build the credits a
    // second time.
    if (!container->GetChildren().empty()) return;
    float blockY = 0.0f;
    for (const stCreditsBlock& block : content.blocks) {
        cObject* blockObject = NewCreditsObject(block.name);
        blockObject->Activate();
        float sectionY = 0.0f;
        for (const stCreditsSection& section : block.sections) {
            cObject* sectionObject = NewCreditsObject(section.name);
            // A section with a nonzero nonText gets no text and is still stacked as an empty
            // object.
            if (section.nonText == 0) AddText(sectionObject, content, section.templateId, section.name, content.backSection);
            CentreGraphics(sectionObject);
            // Members line up under the section's own text (still at the origin: its rectangle
            // is its own).
            const GX50::TRect own = Bounds(sectionObject, false);
            const float centre = float(own.left + own.right) / 2.0f;
            float memberY = 0.0f;
            bool first = true;
            for (const stCreditsMember& member : section.members) {
                // Graphics id 0 means a text member, which needs a valid template. Ids 1 to the
                // graphics count index graphics[id - 1]. With 3 graphics, ids 1 to 3 load and 4 is
                // skipped.
                if (member.graphicsId < 0 || size_t(member.graphicsId) > content.graphics.size() ||
                    (member.graphicsId == 0 && (member.templateId < 0 || size_t(member.templateId) >= content.textTemplates.size()))) {
                    kvWriteDbg("Credits: member \"%s\" names graphics %d or text template %d that the content lacks; left out",
                               member.name.c_str(), member.graphicsId, member.templateId);
                    continue;
                }
                cObject* memberObject = NewCreditsObject(member.name);
                if (member.graphicsId == 0) {
                    AddText(memberObject, content, member.templateId, member.name, content.backMember);
                } else {
                    memberObject->LoadGraphicsElement(const_cast<stXmlDoc*>(&content.document),
                                                      content.graphics[size_t(member.graphicsId - 1)]);
                }
                CentreGraphics(memberObject);
                // The first indent applies only when the first stacked member is text. A leading
                // picture starts at 0, and later text members get no indent.
                if (first && member.graphicsId == 0) memberY = float(content.firstMemberIndent);
                first = false;
                // Members share the x of the section text's centre; sections and blocks stack at x
                // 0.
                memberY = Stack(sectionObject, memberObject, centre, memberY, float(content.memberIndent));
            }
            sectionY = Stack(blockObject, sectionObject, 0.0f, sectionY, float(content.sectionIndent));
        }
        blockY = Stack(container, blockObject, 0.0f, blockY, float(content.blockIndent));
    }
    container->RefreshBounds();
}

// The built objects are not removed, and the next Enter reuses them.
void cCreditsState::Leave() { mActive = false; }

void cCreditsState::Render() {
    cGameController* controller = GetGameController();
    if (!controller) return;
    if (cObject* root = controller->GetCurrentLocationRoot()) {
        // gSceneDrawing is set only while the location root draws; the fade follows outside it.
        gSceneDrawing = true;
        root->Draw();
        gSceneDrawing = false;
    }
    controller->DrawLocationFade();
}

void cCreditsState::Update(float dt) {
    cGameController* controller = GetGameController();
    if (!controller) return;
    controller->UpdateScene(dt);
    controller->UpdateGameplay(dt);
}
