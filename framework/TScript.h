#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

namespace GX50 {

// One Lua 5.4 interpreter for the game's data scripts.
//
// Scripts come from the game data (the "RunScript" action, files run through Load), so the
// interpreter is a reduced one: no io, package or debug library, no dofile/loadfile, only the
// harmless clock and date functions of os, and no precompiled chunks (malformed bytecode can
// corrupt the interpreter). Scripts reach files only through Load, that is through the path
// resolver. print writes to the debug log.
//
// Lua functions of the engine:
//   Load(file, group) runs a Lua file of the game data and returns true when it ran to its
//   end. The group is a label of the set of files loaded together (the loading state loads
//   its preload files as "common"); it is recorded with the file (GetLoadedFiles) and is the
//   current group while the file runs (GetCurrentGroup), so functions the file calls can tag
//   what they load with it. A Load without group inherits the group of the file calling it.
//
// Failures never stop the engine: a syntax or run-time error and a missing file each give one
// log line naming the chunk or file, and the call returns false. The interpreter stays usable.
class TScript {
public:
    using Function = std::function<int(lua_State*)>;

    TScript();
    ~TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // Runs Lua source text; chunkName names it in error messages. False on a syntax or
    // run-time error (logged).
    bool RunScript(const std::string& source, const std::string& chunkName = "script");
    // Runs one line of Lua written by the engine itself ("Load(...)").
    bool DoLuaString(const std::string& text);
    // What the Lua function Load does. False when the file is missing or its script fails.
    bool Load(const std::string& file, const std::string& group = std::string());

    // Makes a C function callable from Lua under a global name (replacing any global of that
    // name). A std::function may raise Lua errors (luaL_check*, lua_error) only while it holds
    // no object with a destructor, since Lua errors unwind with longjmp; exceptions it throws
    // become Lua errors.
    void RegisterFunction(const std::string& name, lua_CFunction function);
    void RegisterFunction(const std::string& name, Function function);

    // The group of the innermost Load running now; empty outside Load.
    const std::string& GetCurrentGroup() const { return mCurrentGroup; }
    // The files Load ran (found, whether or not they failed) under a group, in order.
    std::vector<std::string> GetLoadedFiles(const std::string& group) const;

    // The interpreter itself, for engine code that exchanges values with scripts.
    lua_State* GetState() const { return mState; }

private:
    struct LoadRecord {
        std::string file;
        std::string group;
    };

    void OpenLibraries();
    bool Run(const char* data, size_t size, const std::string& chunkName, const std::string& what);

    static int LuaLoad(lua_State* L);
    static int LuaPrint(lua_State* L);
    static int LuaCallFunction(lua_State* L);

    lua_State* mState = nullptr;
    std::string mCurrentGroup;
    std::vector<LoadRecord> mLoaded;
    // Registered std::functions; Lua holds plain pointers to them.
    std::vector<std::unique_ptr<Function>> mFunctions;
};

} // namespace GX50
