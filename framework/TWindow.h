#pragma once
#include <string>
#include <vector>

namespace GX50 {

struct TEvent;

// A node of the framework's window tree: a name, a visible flag, a parent and children.
// A window does not own its children: whoever made a window deletes it, and a window
// leaves its parent, its children and the window manager's focus when it is deleted.
class TWindow {
public:
    TWindow() = default;
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    void SetWindowName(const std::string& name) { mName = name; }
    const std::string& GetWindowName() const { return mName; }

    // Adds child at the end (moving it from an earlier parent); null and the window itself
    // or one of its ancestors are refused.
    bool AddChild(TWindow* child);
    void RemoveChild(TWindow* child);
    TWindow* GetParent() const { return mParent; }
    const std::vector<TWindow*>& GetChildren() const { return mChildren; }
    bool Contains(const TWindow* window) const;  // the window itself or a descendant

    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    // Visible, and so are all its ancestors.
    bool IsShown() const;

    // An event for the window; true when it used it. The base window uses nothing.
    virtual bool HandleEvent(const TEvent& event);
    // Children, in order.
    virtual void Update(float dt);
    virtual void Draw();
    // Whether the window takes keyboard focus (text entry).
    virtual bool AcceptsFocus() const { return false; }
    virtual void OnFocusChanged(bool /*focused*/) {}

private:
    std::string mName;
    bool mVisible = true;
    TWindow* mParent = nullptr;
    std::vector<TWindow*> mChildren;
};

} // namespace GX50
