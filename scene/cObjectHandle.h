#pragma once
#include <memory>

class cObject;

// A non-owning reference to a scene object that knows when the object is gone: Get returns
// null once the object's destructor has started. Copies share the object's liveness token,
// so a handle may outlive the object, its parent and the location it was found in. A handle
// made from null (or default-made) is empty and stays so.
class cObjectHandle {
public:
    cObjectHandle() = default;
    explicit cObjectHandle(cObject* object);

    // The object, or null when it was destroyed or the handle is empty.
    cObject* Get() const { return mToken ? *mToken : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { mToken.reset(); }
    bool operator==(const cObjectHandle& other) const { return Get() == other.Get(); }

private:
    std::shared_ptr<cObject* const> mToken;
};
