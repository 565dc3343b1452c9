/*
 * Implements the "frame" object type, a border built from a style template. A style file is loaded
 * once and kept, reference-counted, in a static list, while each frame copies it into its own
 * child (mStyle). Load acquires the style, copies it, records each piece's position and calls
 * Build. Build sizes the frame by placing the corners, stretching the edges and the background
 * through the scale of each piece's first picture, and placing the close button, using the
 * recorded positions as offsets. When the close button is used, WireCloseButton either makes it
 * hide the nearest modal ancestor or deletes it if that dialog already has a close button. The
 * destructor gives the style reference back.
 */
#include "gui/cFrame.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"
#include "script/ActionNames.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace GUI {

namespace {

// GetPiece indexes this table with the piece constants, so each name's position must be its
// constant's value.
const char* const kPieceNames[cFrame::kPieceCount] = {"lu", "ru", "ru_btn", "rd", "ld", "l",
                                                      "u",  "r",  "d",      "close_btn", "back"};

// The program's style templates, each with the number of frames using it.
struct stStyleEntry {
    // The number of live frames using this template; it reaches 0 only just before the template is
    // deleted.
    int count = 0;
    cObject* style = nullptr;  // owned
};

std::vector<stStyleEntry>& Styles() {
    // Created on first use, and shared by every frame in the program.
    static std::vector<stStyleEntry> styles;
    return styles;
}

// The template of that style, loaded on first use; one more reference taken. Null (logged)
// when the file does not load.
cObject* AcquireStyle(const std::string& style) {
    // Templates are found by name, e.g. style "x" is stored as "$x", with a linear search.
    const std::string templateName = "$" + style;
    for (stStyleEntry& entry : Styles()) {
        if (entry.style->name == templateName) {
            ++entry.count;
            return entry.style;
        }
    }
    cObject* loaded = LoadObjectFile(style);
    // A failed load adds no entry, so a later frame tries the file again.
    if (!loaded) return nullptr;
    loaded->Activate();
    loaded->name = templateName;
    // The frame that loaded the template holds the first reference.
    Styles().push_back({1, loaded});
    return loaded;
}

void ReleaseStyle(const std::string& style) {
    const std::string templateName = "$" + style;
    std::vector<stStyleEntry>& styles = Styles();
    for (auto it = styles.begin(); it != styles.end(); ++it) {
        if (it->style->name != templateName) continue;
        // The entry is erased before the template is deleted, and a style that is not listed is
        // ignored.
        if (--it->count > 0) return;
        cObject* template_ = it->style;
        styles.erase(it);
        delete template_;
        return;
    }
}

int PieceWidth(const cObject* piece) {
    // A piece without a picture counts as 0 wide.
    return piece && !piece->GetGraphics().empty() ? piece->GetGraphics()[0]->GetWidth() : 0;
}
int PieceHeight(const cObject* piece) {
    return piece && !piece->GetGraphics().empty() ? piece->GetGraphics()[0]->GetHeight() : 0;
}

// Hides or shows a piece at once (with the events and the modal stack of any object).
void ShowPiece(cObject* piece, bool show) {
    if (piece && piece->visible != show) piece->SetVisible(show, 0.0f, false);
}

} // namespace

cFrame::cFrame() { SetTypeCode(kTypeFrame); }

cFrame::~cFrame() {
    // mStyleName is only set after a successful acquire, so only a frame that took a reference
    // gives one back.
    if (!mStyleName.empty()) ReleaseStyle(mStyleName);
}

size_t cFrame::GetStyleTemplateCount() { return Styles().size(); }

cObject* cFrame::GetPiece(int piece) const {
    if (!mStyle || piece < 0 || piece >= kPieceCount) return nullptr;
    return mStyle->FindChild(kPieceNames[piece], true);
}

void cFrame::Load(stXmlDoc* doc, TiXmlElement* element) {
    // The size in the file is what the first layout builds; the stored size stays 0 x 0 until
    // then, so a frame without a size is laid out by its first Build.
    int fileWidth = width, fileHeight = height;
    if (element) {
        XmlAttrInt(element, "width", &fileWidth);
        XmlAttrInt(element, "height", &fileHeight);
        XmlAttrBool(element, "close_button", &close_button);
    }
    cObject::Load(doc, element);

    std::string style;
    if (element) XmlAttrString(element, "style", &style);
    // The !mStyle test keeps a repeated Load from adding a second copy of the style.
    if (!style.empty() && !mStyle) {
        if (cObject* template_ = AcquireStyle(style)) {
            mStyleName = style;
            mStyle = new cObject;
            cObject* modalClose = GetCloseButton();
            // The style goes before a close button that is already a direct child, so it does not
            // cover the button.
            if (modalClose && modalClose->GetParent() == this) {
                InsertChildBefore(modalClose, mStyle);
            } else {
                // The background belongs behind the frame's own children.
                AddChild(mStyle, !template_->FindChild("back", false));
            }
            mStyle->CopyFrom(*template_);
            // Used only as a label for later log messages.
            mStyleFile = doc && !doc->fileName.empty() ? doc->fileName + ": style " + style : style;
            PlaceChildrenByIndex();
            // The style's own places, for a first Build that restores them.
            for (int i = 0; i < kPieceCount; ++i)
                if (const cObject* piece = GetPiece(i)) mPiecePositions[i] = piece->GetPosition();
            // With restore false, Build records the current positions; a 0 x 0 file size matches
            // the stored size, so nothing is laid out.
            Build(fileWidth, fileHeight, false);
        } else {
            kvWriteDbg("%s: frame \"%s\": style \"%s\" did not load; no border",
                       doc && !doc->fileName.empty() ? doc->fileName.c_str() : "(object XML)", name.c_str(),
                       style.c_str());
        }
    }

    if (!mStyle) {
        // Without a style the file's size is taken directly, since no Build stores it.
        width = fileWidth;
        height = fileHeight;
    }
    // A frame with fewer than two children and fewer than two graphics is not kept modal; with a
    // style, mStyle counts as one child.
    if (modal && mChildren.size() < 2 && mGraphics.size() < 2) modal = false;
    // Done after the base load, when the frame's parent chain is known.
    if (mStyle && mCloseButtonObject) WireCloseButton();
}

bool cFrame::HasOtherCloseButton(const cObject* modalObject) const {
    if (modalObject->GetCloseButton()) return true;
    // A dialog finds its own close button only after its children have loaded: the button
    // this frame is part of counts already.
    std::vector<const cObject*> queue(modalObject->GetChildren().begin(), modalObject->GetChildren().end());
    // The queue grows while it is read, giving a breadth-first walk; indexing keeps the inserts
    // from invalidating it.
    for (size_t i = 0; i < queue.size(); ++i) {
        const cObject* o = queue[i];
        // Skipping the frame's own style also skips its subtree, so the frame's own button does
        // not count.
        if (o == mStyle) continue;
        // Any descendant button whose name contains "close" counts.
        if (o->GetTypeCode() == kTypeButton && o->name.find("close") != std::string::npos) return true;
        queue.insert(queue.end(), o->GetChildren().begin(), o->GetChildren().end());
    }
    return false;
}

void cFrame::WireCloseButton() {
    cObject* modalObject = this;
    while (modalObject && !modalObject->modal) modalObject = modalObject->GetParent();
    // Without a modal ancestor (the frame itself included) the button stays, but no action is
    // wired to it.
    if (!modalObject) return;
    if (HasOtherCloseButton(modalObject)) {
        // The dialog has its own close button: no second one.
        if (cObject* parent = mCloseButtonObject->GetParent()) parent->RemoveChild(mCloseButtonObject);
        delete mCloseButtonObject;
        mCloseButtonObject = nullptr;
        return;
    }
    auto* action = new (std::nothrow) cAction;
    if (!action) return;
    action->type = ActionType::ShowObject;
    action->object = modalObject->name;
    // A ShowObject action with value false on the dialog's name, using the controller's default
    // fade, hides the dialog.
    action->value = false;
    const cGameController* controller = GetGameController();
    action->fade_time = controller ? controller->mDefaultFadeTime : 0.0f;
    mCloseButtonObject->AddClickAction(action);
    modalObject->SetCloseButton(mCloseButtonObject);
}

void cFrame::Stretch(cObject* piece, float gap, bool horizontal) {
    // The negated test also rejects a NaN gap.
    if (!piece || !(gap > 0.0f)) return;
    auto stretch = [&](cObject* o) {
        if (o->GetGraphics().empty()) return;
        cGraphics* g = o->GetGraphics()[0];
        const int size = horizontal ? g->GetWidth() : g->GetHeight();
        if (size <= 0) {
            kvWriteDbg("frame \"%s\": piece \"%s\" has an empty picture; not stretched", name.c_str(),
                       o->name.c_str());
            return;
        }
        // For example, a gap of 120 over an 8-pixel-wide picture gives a scale of 15.
        const float s = gap / float(size);
        g->SetScale(horizontal ? GX50::TVec2(s, 1.0f) : GX50::TVec2(1.0f, s));
    };
    stretch(piece);
    // The piece and its direct children are scaled by the same rule.
    for (cObject* child : piece->GetChildren()) stretch(child);
}

void cFrame::Build(int newWidth, int newHeight, bool restore) {
    // The size is stored even without a style, so a later style-less call still updates it.
    if (newWidth == width && newHeight == height) return;
    width = newWidth;
    height = newHeight;
    if (!mStyle) return;

    cObject* pieces[kPieceCount];
    for (int i = 0; i < kPieceCount; ++i) {
        pieces[i] = GetPiece(i);
        if (!pieces[i]) continue;
        // Restoring first makes every layout start from the style's own offsets rather than from
        // the previous layout.
        if (restore) pieces[i]->SetPosition(mPiecePositions[i]);
        else mPiecePositions[i] = pieces[i]->GetPosition();
        // Its size counts as 0 x 0 below; the close button's own size is never used.
        if (i != kCloseBtn && pieces[i]->GetGraphics().empty() && !(mLoggedNoPicture & (1u << i))) {
            // One bit per piece makes each missing picture logged once per frame.
            mLoggedNoPicture |= 1u << i;
            kvWriteDbg("%s: frame \"%s\": piece \"%s\" has no picture; taken as 0 x 0", mStyleFile.c_str(),
                       name.c_str(), kPieceNames[i]);
        }
    }
    auto pos = [&](int i) { return mPiecePositions[i]; };

    // 1. The top-right corner, with or without room for the close button.
    cObject* corner;
    if (close_button) {
        ShowPiece(pieces[kRu], false);
        corner = pieces[kRuBtn];
        mCloseButtonObject = pieces[kCloseBtn];
    } else {
        ShowPiece(pieces[kCloseBtn], false);
        ShowPiece(pieces[kRuBtn], false);
        corner = pieces[kRu];
        mCloseButtonObject = nullptr;
    }
    ShowPiece(corner, true);
    const int cornerIndex = close_button ? kRuBtn : kRu;

    // 2. Corners.
    const float w = float(width), h = float(height);
    // For example, width 300, a 16-pixel-wide corner and a recorded x of 2 place the corner at x
    // 286.
    if (corner) corner->SetPosition(GX50::TVec2(w - float(PieceWidth(corner)) + pos(cornerIndex).x, pos(cornerIndex).y));
    if (cObject* ld = pieces[kLd]) ld->SetPosition(GX50::TVec2(pos(kLd).x, h - float(PieceHeight(ld)) + pos(kLd).y));
    if (cObject* rd = pieces[kRd])
        rd->SetPosition(GX50::TVec2(w - float(PieceWidth(corner)) + pos(kRd).x, h - float(PieceHeight(rd)) + pos(kRd).y));

    // 3. Edges between the corners, in the style's space.
    auto right = [&](const cObject* p) { return p ? p->GetPosition().x + float(PieceWidth(p)) : 0.0f; };
    auto bottom = [&](const cObject* p) { return p ? p->GetPosition().y + float(PieceHeight(p)) : 0.0f; };
    cObject* lu = pieces[kLu];
    cObject* ld = pieces[kLd];
    cObject* rd = pieces[kRd];
    // Edges fill the gap between the facing sides of the corners just placed, so the corners must
    // move first; e.g. lu at 0, 16 wide, and the corner at 284 stretch the top edge to 268 pixels.
    if (lu && corner) Stretch(pieces[kU], corner->GetPosition().x - right(lu), true);
    if (ld && rd) Stretch(pieces[kD], rd->GetPosition().x - right(ld), true);
    if (lu && ld) Stretch(pieces[kL], ld->GetPosition().y - bottom(lu), false);
    if (corner && rd) Stretch(pieces[kR], rd->GetPosition().y - bottom(corner), false);
    // The right and bottom edges follow their corners.
    if (cObject* r = pieces[kR]; r && corner) r->SetPosition(GX50::TVec2(w - float(PieceWidth(corner)) + pos(kR).x, pos(kR).y));
    if (cObject* d = pieces[kD]; d && ld) d->SetPosition(GX50::TVec2(pos(kD).x, h - float(PieceHeight(ld)) + pos(kD).y));

    // 4. The close button.
    if (mCloseButtonObject) {
        GX50::TVec2 p = pos(kCloseBtn);
        // Inside the style the button's recorded x is an offset from the right edge, e.g. -20 in a
        // 300-wide frame gives 280.
        if (mCloseButtonObject->GetParent() == mStyle) p.x += w;
        mCloseButtonObject->SetPosition(p);
    }

    // 5. The background over the box.
    if (cObject* back = pieces[kBack]; back && !back->GetGraphics().empty()) {
        const int bw = PieceWidth(back), bh = PieceHeight(back);
        // For example, a 10 x 10 background in a 300 x 200 frame is scaled by (30, 20).
        if (bw > 0 && bh > 0) back->GetGraphics()[0]->SetScale(GX50::TVec2(w / float(bw), h / float(bh)));
        else kvWriteDbg("frame \"%s\": piece \"back\" has an empty picture; not stretched", name.c_str());
    }
    InvalidateTransform();
}

cFrame* FindTooltipFrame(cObject* guiRoot) {
    if (!guiRoot) return nullptr;
    cObject* tooltip = guiRoot->FindChild("tooltip", false);
    // A direct child named "tooltip" is preferred before a deeper search.
    if (!tooltip) tooltip = guiRoot->FindChild("tooltip", true);
    // The static cast relies on the frame type code.
    return tooltip && tooltip->GetTypeCode() == cObject::kTypeFrame ? static_cast<cFrame*>(tooltip) : nullptr;
}

} // namespace GUI

cGraphics* GetFramePartGraphics(GUI::cFrame* frame, int part) {
    const cObject* piece = frame ? frame->GetPiece(part) : nullptr;
    // Null for a null frame, a missing piece, or a piece without pictures.
    return piece && !piece->GetGraphics().empty() ? piece->GetGraphics()[0] : nullptr;
}

namespace {

cObject* MakeFrame() { return new (std::nothrow) GUI::cFrame; }
// Registration runs during static initialisation; MakeFrame returns null if the allocation fails.
const bool kRegistered = (cObjectFactory::Register("frame", cObject::kTypeFrame, &MakeFrame), true);

} // namespace
