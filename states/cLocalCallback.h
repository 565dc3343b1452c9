#pragma once

class cObject;

// A named callback bound to one game state: scripts reach it through "CallFunction" after
// the state's global callbacks. The state that registers it owns it.
class cLocalCallback {
public:
    virtual ~cLocalCallback() = default;
    // Runs the callback with the call's event argument and target object (may be null). The
    // result is the callback's own; callers of "CallFunction" do not use it.
    virtual bool Invoke(int eventArgument, cObject* target) = 0;
};

// Calls a member function of a state object. The object must outlive the binder, which it
// does when the state itself owns the binder.
template <class T>
class _memberBinder : public cLocalCallback {
public:
    using Method = bool (T::*)(int eventArgument, cObject* target);

    _memberBinder(T* object, Method method) : mObject(object), mMethod(method) {}

    bool Invoke(int eventArgument, cObject* target) override {
        return (mObject->*mMethod)(eventArgument, target);
    }

private:
    T* mObject;
    Method mMethod;
};
