#pragma once
#include <memory>
#include <string>

#include "TColor.h"
#include "TTextGraphic.h"
#include "TWindow.h"

namespace GX50 {

// A window that holds a text, laid out by its own text graphic. The window does not
// draw the text itself: its owner draws GetTextGraphic() where the text belongs.
class TText : public TWindow {
public:
    TText();
    ~TText() override;

    // Sets up the text graphic (replacing an earlier one) with the arguments of
    // TTextGraphic::Create.
    void Create(const std::string& text, unsigned width, unsigned height, unsigned flags, const std::string& font,
                unsigned size, const TColor& color);

    virtual void SetText(const std::string& text);
    const std::string& GetText() const { return mText; }

    TTextGraphic* GetTextGraphic() const { return mGraphic.get(); }

protected:
    std::string mText;
    std::unique_ptr<TTextGraphic> mGraphic;
};

} // namespace GX50
