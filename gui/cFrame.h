#pragma once
#include "framework/TVec2.h"
#include "scene/cObject.h"

#include <string>

namespace GUI {

// A dialog frame of any size drawn from a shared style. A style is an object file whose
// children are the pieces of a border: corners "lu", "ru", "ru_btn" (the top-right corner with
// room for the close button), "rd", "ld", edges "l", "u", "r", "d", the "close_btn" and the
// background "back". Each style file is loaded once into a template ("$" + style name) that
// lives while a frame uses it; every frame owns a copy of it as a child and lays its pieces out
// around a box of width x height (Build).
//
// Layout works in the style's own space: a piece's extent is its position plus the size of its
// first graphic. Edges are stretched between the corners and the background over the box; a
// piece with a picture of zero width or height is not stretched (logged once per build), and a
// piece without any graphic counts as 0 x 0 (logged once per frame and piece).
//
// Loading lays the frame out only when its file gives a size: a frame without one keeps the
// style's places until its first Build.
class cFrame : public cObject {
public:
    enum Piece { kLu, kRu, kRuBtn, kRd, kLd, kL, kU, kR, kD, kCloseBtn, kBack, kPieceCount };

    cFrame();
    ~cFrame() override;

    void Load(stXmlDoc* doc, TiXmlElement* element) override;

    // Lays the pieces out around a width x height box; nothing when the size is the stored
    // one. With restore the pieces first go back to their places in the style (a frame built
    // before); without, their current places are remembered as those.
    void Build(int width, int height, bool restore);

    // The piece of the frame's style copy (null without a style or without that piece).
    cObject* GetPiece(int piece) const;
    cObject* GetStyleObject() const { return mStyle; }
    cObject* GetCloseButtonObject() const { return mCloseButtonObject; }

    // The number of style templates loaded now (a style used by several frames counts once).
    static size_t GetStyleTemplateCount();

    int width = 0;
    int height = 0;
    bool close_button = true;

private:
    // Stretches piece between from and to along x (horizontal) or y.
    void Stretch(cObject* piece, float gap, bool horizontal);
    // Makes the frame's close button close the nearest modal object of its ancestry.
    void WireCloseButton();
    // Whether the modal object has (or will find) a close button outside this frame's style.
    bool HasOtherCloseButton(const cObject* modalObject) const;

    std::string mStyleName;
    std::string mStyleFile;                 // for log lines: the frame's file and the style
    unsigned mLoggedNoPicture = 0;          // a bit per piece reported without a graphic
    cObject* mStyle = nullptr;              // a child of this frame
    cObject* mCloseButtonObject = nullptr;  // inside mStyle
    GX50::TVec2 mPiecePositions[kPieceCount];
};

// The interface root's "tooltip": a direct child of that name, else one anywhere in the tree;
// null unless it is a frame.
cFrame* FindTooltipFrame(cObject* guiRoot);

} // namespace GUI

// The first graphics of the frame's piece of that index (cFrame::Piece); null for a null frame,
// an index outside the pieces, a missing piece or a piece without graphics.
cGraphics* GetFramePartGraphics(GUI::cFrame* frame, int part);
