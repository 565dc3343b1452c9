#include "TScript.h"
#include "TFile.h"
#include "kvWriteDbg.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace GX50 {

namespace {

// Lua shortens chunk names in its messages; log texts get the same treatment.
std::string Shortened(const std::string& text) {
    const size_t limit = 60;
    return text.size() <= limit ? text : text.substr(0, limit) + "...";
}

int Panic(lua_State* L) {
    // Only reached by an error outside every protected call; Lua aborts after this.
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "Lua panic: %s\n", message ? message : "(no message)");
    return 0;
}

// load() restricted to source text: precompiled chunks are not checked by Lua, and a crafted
// one can corrupt the interpreter.
int TextOnlyLoad(lua_State* L) {
    if (lua_gettop(L) < 3) lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

} // namespace

TScript::TScript() {
    mState = luaL_newstate();
    if (!mState) {
        kvWriteDbgLine("TScript: cannot create the Lua interpreter (out of memory); scripts will not run");
        return;
    }
    lua_atpanic(mState, Panic);
    OpenLibraries();
}

TScript::~TScript() {
    if (mState) lua_close(mState);
}

void TScript::OpenLibraries() {
    lua_State* L = mState;
    // Only libraries that cannot reach the file system or the process: no io (opens any
    // path, bypassing the resolver), no package (loadlib loads native code, require
    // searches the disk), no debug (reaches into upvalues and could undo the
    // restrictions below).
    static const luaL_Reg libs[] = {
        {LUA_GNAME, luaopen_base},     {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math}, {LUA_UTF8LIBNAME, luaopen_utf8},
        {LUA_OSLIBNAME, luaopen_os},
    };
    for (const luaL_Reg& lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }

    // dofile and loadfile read paths directly; scripts use Load instead.
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");

    lua_getglobal(L, "load");
    lua_pushcclosure(L, TextOnlyLoad, 1);
    lua_setglobal(L, "load");

    // os keeps its clock and date functions only: execute, exit, remove, rename, tmpname
    // act on the process and the disk, getenv leaks the environment, and setlocale would
    // change number formatting for the whole engine.
    // The table is emptied in place, since the library registry holds it too.
    lua_getglobal(L, LUA_OSLIBNAME);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pop(L, 1);
        const char* key = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
        bool keep = false;
        for (const char* kept : {"clock", "date", "difftime", "time"})
            keep = keep || std::strcmp(key, kept) == 0;
        if (!keep) {
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, -4);  // clearing a field during the traversal is allowed
        }
    }
    lua_pop(L, 1);

    lua_pushcfunction(L, LuaPrint);
    lua_setglobal(L, "print");

    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, LuaLoad, 1);
    lua_setglobal(L, "Load");
}

bool TScript::Run(const char* data, size_t size, const std::string& chunkName, const std::string& what) {
    lua_State* L = mState;
    const int top = lua_gettop(L);
    int status = luaL_loadbufferx(L, data, size, chunkName.c_str(), "t");
    const bool syntax = status == LUA_ERRSYNTAX;
    if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);
    if (status != LUA_OK) {
        // error() may raise any value; only strings and numbers have a text without running
        // a metamethod outside a protected call.
        const char* message = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER
                                  ? lua_tostring(L, -1)
                                  : nullptr;
        std::string line = std::string(syntax ? "Lua syntax error in \"" : "Lua error in \"") + what + "\": ";
        line += message ? message : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
        kvWriteDbgLine(line);
    }
    lua_settop(L, top);
    return status == LUA_OK;
}

bool TScript::RunScript(const std::string& source, const std::string& chunkName) {
    if (!mState) return false;
    return Run(source.data(), source.size(), "=" + chunkName, Shortened(chunkName));
}

bool TScript::DoLuaString(const std::string& text) {
    if (!mState) return false;
    // The text names itself, so a failing line of the engine is recognisable in the log.
    return Run(text.data(), text.size(), "=" + text, Shortened(text));
}

bool TScript::Load(const std::string& file, const std::string& group) {
    if (!mState) return false;
    const std::string useGroup = group.empty() ? mCurrentGroup : group;
    std::string text;
    if (!TFile::ReadAll(file, text)) {
        kvWriteDbgLine("Load: Lua file \"" + file + "\" (group \"" + useGroup + "\") not found or unreadable; skipped");
        return false;
    }
    mLoaded.push_back({file, useGroup});

    // As Lua's own file loader: a UTF-8 byte-order mark and a first line starting with '#'
    // are skipped; the line's end stays so that line numbers in messages are right.
    size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    if (start < text.size() && text[start] == '#') {
        const size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end;
    }

    const std::string saved = mCurrentGroup;
    mCurrentGroup = useGroup;
    const bool ok = Run(text.data() + start, text.size() - start, "@" + file, file);
    mCurrentGroup = saved;
    return ok;
}

void TScript::RegisterFunction(const std::string& name, lua_CFunction function) {
    if (!mState) return;
    if (!function || name.empty()) {
        kvWriteDbgLine("TScript: RegisterFunction \"" + name + "\" without a function or a name; ignored");
        return;
    }
    lua_pushcfunction(mState, function);
    lua_setglobal(mState, name.c_str());
}

void TScript::RegisterFunction(const std::string& name, Function function) {
    if (!mState) return;
    if (!function || name.empty()) {
        kvWriteDbgLine("TScript: RegisterFunction \"" + name + "\" without a function or a name; ignored");
        return;
    }
    mFunctions.push_back(std::make_unique<Function>(std::move(function)));
    lua_pushlightuserdata(mState, mFunctions.back().get());
    lua_pushcclosure(mState, LuaCallFunction, 1);
    lua_setglobal(mState, name.c_str());
}

std::vector<std::string> TScript::GetLoadedFiles(const std::string& group) const {
    std::vector<std::string> files;
    for (const LoadRecord& record : mLoaded)
        if (record.group == group) files.push_back(record.file);
    return files;
}

int TScript::LuaLoad(lua_State* L) {
    // Lua errors unwind with longjmp, so no C++ object may live in this frame across a Lua
    // call that can raise one; Load itself only runs scripts in protected calls.
    TScript* self = static_cast<TScript*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* file = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    const char* group = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    bool ok = false;
    try {
        if (file)
            ok = self->Load(file, group ? group : "");
        else
            kvWriteDbgLine(std::string("Load: the file name is not a string but a ") + luaL_typename(L, 1) +
                           "; nothing loaded");
    } catch (const std::exception& e) {
        kvWriteDbg("Load: %s", e.what());
    }
    lua_pushboolean(L, ok);
    return 1;
}

int TScript::LuaPrint(lua_State* L) {
    // Built in a Lua buffer: __tostring may raise an error, which must not skip C++ destructors.
    const int n = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&buffer, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    try {
        kvWriteDbgLine("Lua: " + std::string(text, length));
    } catch (...) {
    }
    return 0;
}

int TScript::LuaCallFunction(lua_State* L) {
    Function* function = static_cast<Function*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results = 0;
    bool failed = false;
    char message[256] = "";
    try {
        results = (*function)(L);
    } catch (const std::exception& e) {
        failed = true;
        std::snprintf(message, sizeof message, "%s", e.what());
    } catch (...) {
        failed = true;
        std::snprintf(message, sizeof message, "unknown exception");
    }
    // Raised after the handlers have ended, so the exception object is gone.
    if (failed) return luaL_error(L, "%s", message);
    return results < 0 ? 0 : results;
}

} // namespace GX50
