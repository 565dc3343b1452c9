/*
 * Tests the Lua interpreter wrapper. It covers running source text, logging errors with the
 * chunk's name, and loading script files from the game folder with their group bookkeeping. It
 * also covers the reduced standard library, the refusal of precompiled chunks, print, and C++
 * functions registered as Lua globals. Each test builds its own TScript, a LogCapture collects the
 * log lines written while it is alive, and Global reads an interpreter global back as text. Tests
 * that point the game folder elsewhere restore it to TestEnv::DataDir() before checking results.
 */
#include "framework/TFile.h"
#include "framework/TPathResolver.h"
#include "framework/TScript.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <stdexcept>

using GX50::TPathResolver;
using GX50::TScript;

namespace {

// A global of the script's interpreter as text ("nil" when unset).
std::string Global(TScript& script, const char* name) {
    // Booleans and nil are tested before lua_tostring because lua_tostring gives null for both;
    // any other type that is neither a string nor a number (a table, say) falls through to its
    // type name.
    lua_State* L = script.GetState();
    lua_getglobal(L, name);
    std::string value;
    if (lua_isboolean(L, -1))
        value = lua_toboolean(L, -1) ? "true" : "false";
    else if (lua_isnil(L, -1))
        value = "nil";
    else if (const char* text = lua_tostring(L, -1))
        value = text;
    else
        value = luaL_typename(L, -1);
    // Popping the fetched value leaves the stack as it was, so tests that expect lua_gettop to be
    // 0 are not disturbed by reading globals.
    lua_pop(L, 1);
    return value;
}

TEST(TScript, RunScriptRunsSourceText) {
    TScript script;
    // 6 * 7 is an integer, so it reads back as "42"; "OK" .. utf8.char(0x41) gives "OKA", which
    // shows that the string and utf8 libraries are open.
    EXPECT_TRUE(script.RunScript("x = 6 * 7; s = string.upper('ok') .. utf8.char(0x41)"));
    EXPECT_EQ(Global(script, "x"), "42");
    EXPECT_EQ(Global(script, "s"), "OKA");
    // DoLuaString runs in the same state as RunScript, so it sees x from the previous chunk.
    EXPECT_TRUE(script.DoLuaString("y = x + 1"));
    EXPECT_EQ(Global(script, "y"), "43");
}

TEST(TScript, ErrorsAreLoggedWithTheChunkAndTheInterpreterGoesOn) {
    struct Case {
        const char* source;
        const char* logged;  // a fragment of the log line besides the chunk name
    };
    // The cases include error objects that are not strings, among them a table whose __tostring
    // itself raises. Each of these must still produce exactly one log line.
    const Case cases[] = {
        {"x = = 1", "Lua syntax error"},
        {"local t = nil; t.field = 1", "attempt to index a nil value"},
        {"error('custom failure')", "custom failure"},
        {"error({})", "error object is a table value"},
        {"error(setmetatable({}, {__tostring = function() error('again') end}))", "error object is a table value"},
        {"string.rep('x', -1):foo()", "Lua error"},
        {"local function f() return f() + 1 end f()", "stack overflow"},
    };
    TScript script;
    // One interpreter is reused for every case, so each failure must leave it usable and its stack
    // empty for the next.
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(script.RunScript(c.source, "ActionScript")) << c.source;
        EXPECT_TRUE(log.Contains("\"ActionScript\"", c.logged)) << c.source;
        EXPECT_EQ(log.Lines().size(), 1u) << c.source;
        EXPECT_EQ(lua_gettop(script.GetState()), 0) << c.source;
    }
    // Statements before a run-time error stay done, and the interpreter still works.
    EXPECT_FALSE(script.RunScript("before = 1; nothing(); after = 1"));
    EXPECT_EQ(Global(script, "before"), "1");
    EXPECT_EQ(Global(script, "after"), "nil");
    EXPECT_TRUE(script.RunScript("after = 2"));
    EXPECT_EQ(Global(script, "after"), "2");
}

TEST(TScript, DoLuaStringNamesTheFailingLine) {
    TScript script;
    LogCapture log;
    EXPECT_FALSE(script.DoLuaString("Missing(\"a\")"));
    // The chunk name that DoLuaString logs is the source text itself, with its inner quotes left
    // as they are.
    EXPECT_TRUE(log.Contains("Lua error in \"Missing(\"a\")\"", "attempt to call a nil value"));
}

TEST(TScript, LoadRunsAFileOfTheGameFolder) {
    TScript script;
    LogCapture log;
    // Load is a Lua global that returns true on success; the path is relative to the game folder
    // and the second argument names the group.
    EXPECT_TRUE(script.RunScript("ok = Load('lua/sets_global.lua', 'common')"));
    EXPECT_EQ(Global(script, "ok"), "true");
    EXPECT_EQ(Global(script, "loaded_value"), "42");
    EXPECT_EQ(Global(script, "loaded_text"), "from lua");
    EXPECT_EQ(script.GetLoadedFiles("common"), std::vector<std::string>{"lua/sets_global.lua"});
    // The current group is only set while a Load runs and is empty again once it returns.
    EXPECT_TRUE(script.GetCurrentGroup().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TScript, NestedLoadInheritsTheGroup) {
    TScript script;
    EXPECT_TRUE(script.Load("lua/nested.lua", "level1"));
    EXPECT_EQ(Global(script, "nested_before"), "true");
    EXPECT_EQ(Global(script, "nested_child_ok"), "true");
    EXPECT_EQ(Global(script, "loaded_value"), "42");
    // The parent is listed before the file it loads, although the child finishes first; the child
    // was loaded without a group and is recorded under level1.
    const std::vector<std::string> expected = {"lua/nested.lua", "lua/sets_global.lua"};
    EXPECT_EQ(script.GetLoadedFiles("level1"), expected);
}

TEST(TScript, LoadOfTheLoadingStateFindsTheFileUnderAssets) {
    const std::string game = TestEnv::MakeTempDir("lua_game");
    // The file on disk is capitalized differently from the name passed to Load, and it sits under
    // assets; the list records the name as Load was given it.
    TestEnv::WriteFile(game + "/assets/Preload.Loader.lua", "Load('scripts/second.lua')\npreloaded = 'yes'\n");
    TestEnv::WriteFile(game + "/assets/scripts/second.lua", "second = 2\n");
    TPathResolver::SetGameFolder(game);
    TScript script;
    LogCapture log;
    const bool ok = script.DoLuaString("Load(\"preload.loader.lua\", \"common\")");
    // The game folder is restored before any check so that later tests read the shared data folder
    // again.
    TPathResolver::SetGameFolder(TestEnv::DataDir());
    EXPECT_TRUE(ok);
    EXPECT_EQ(Global(script, "preloaded"), "yes");
    EXPECT_EQ(Global(script, "second"), "2");
    const std::vector<std::string> expected = {"preload.loader.lua", "scripts/second.lua"};
    EXPECT_EQ(script.GetLoadedFiles("common"), expected);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TScript, FailingFilesAreLoggedAndTheCallerGoesOn) {
    TScript script;
    {
        LogCapture log;
        // A missing file makes Load return false rather than raise, so the rest of the chunk runs
        // and RunScript still succeeds; nothing is added to the group.
        EXPECT_TRUE(script.RunScript("r = Load('lua/missing.lua', 'common'); after_missing = true"));
        EXPECT_EQ(Global(script, "r"), "false");
        EXPECT_EQ(Global(script, "after_missing"), "true");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("lua/missing.lua", "not found"));
        EXPECT_TRUE(script.GetLoadedFiles("common").empty());
    }
    {
        LogCapture log;
        // A syntax error is reported at its line, and because compiling fails first, no statement
        // of the file runs.
        EXPECT_FALSE(script.Load("lua/syntax_error.lua"));
        EXPECT_TRUE(log.Contains("Lua syntax error", "lua/syntax_error.lua:3:"));
        EXPECT_EQ(Global(script, "syntax_first"), "nil");  // nothing of the file ran
    }
    {
        LogCapture log;
        EXPECT_FALSE(script.Load("lua/runtime_error.lua"));
        EXPECT_TRUE(log.Contains("Lua error in \"lua/runtime_error.lua\"", "lua/runtime_error.lua:3:"));
        EXPECT_EQ(Global(script, "runtime_before"), "true");
        EXPECT_EQ(Global(script, "runtime_after"), "nil");
    }
    {
        LogCapture log;
        // A missing argument is logged as "no value" and a table as "table"; a path that climbs
        // out of the folder is reported as not found.
        EXPECT_TRUE(script.RunScript("r1 = Load(); r2 = Load({}, 'g'); r3 = Load('../outside.lua')"));
        EXPECT_EQ(Global(script, "r1"), "false");
        EXPECT_EQ(Global(script, "r2"), "false");
        EXPECT_EQ(Global(script, "r3"), "false");
        EXPECT_TRUE(log.Contains("Load:", "not a string but a no value"));
        EXPECT_TRUE(log.Contains("Load:", "not a string but a table"));
        EXPECT_TRUE(log.Contains("../outside.lua", "not found"));
    }
    EXPECT_EQ(lua_gettop(script.GetState()), 0);
}

TEST(TScript, AFileThatLoadsItselfEndsWithAnError) {
    TScript script;
    LogCapture log;
    // The file loads itself until the stack overflows; a depth above 10 shows that several levels
    // really ran before the error.
    script.Load("lua/recursive.lua", "loop");
    EXPECT_TRUE(log.Contains("lua/recursive.lua", "stack overflow"));
    EXPECT_GT(std::stoi(Global(script, "recursive_depth")), 10);
    EXPECT_TRUE(script.RunScript("still_alive = true"));
    EXPECT_TRUE(script.GetCurrentGroup().empty());
}

TEST(TScript, LoadSkipsAByteOrderMarkAndAHashLine) {
    TestEnv::WriteFile(TestEnv::UserDir() + "/marked.lua", "\xEF\xBB\xBF#!/usr/bin/lua\nmarked = 1\nerror('line 3')\n");
    TScript script;
    LogCapture log;
    EXPECT_FALSE(script.Load("user:marked.lua"));
    EXPECT_EQ(Global(script, "marked"), "1");
    EXPECT_TRUE(log.Contains("user:marked.lua:3: line 3"));
}

TEST(TScript, FunctionsThatReachTheSystemAreMissing) {
    TScript script;
    const char* const missing[] = {
        "io", "package", "require", "debug", "dofile", "loadfile",
        "os.execute", "os.exit", "os.remove", "os.rename", "os.tmpname", "os.getenv", "os.setlocale",
    };
    for (const char* name : missing) {
        // Indexing os still works because os itself remains; only the listed fields are removed.
        EXPECT_TRUE(script.RunScript(std::string("probe = ") + name + " == nil")) << name;
        EXPECT_EQ(Global(script, "probe"), "true") << name;
    }
    EXPECT_TRUE(script.RunScript("t = type(os.clock()) .. type(os.time()) .. type(os.date('%Y'))"));
    EXPECT_EQ(Global(script, "t"), "numbernumberstring");
}

TEST(TScript, LoadAcceptsSourceTextOnly) {
    TScript script;
    // load keeps text chunks working with mode and environment arguments, but a binary chunk with
    // mode 'b' yields nil plus an error message.
    EXPECT_TRUE(script.RunScript(
        "text = load('return 5')()\n"
        "local env = {}\n"
        "load('v = 7', 'chunk', 'bt', env)()\n"
        "with_env = env.v\n"
        "local f, err = load(string.dump(function() return 1 end), 'dumped', 'b')\n"
        "binary = tostring(f) .. ' ' .. err\n"));
    EXPECT_EQ(Global(script, "text"), "5");
    EXPECT_EQ(Global(script, "with_env"), "7");
    EXPECT_NE(Global(script, "binary").find("nil attempt to load a binary chunk"), std::string::npos)
        << Global(script, "binary");
    // The engine's own entry points refuse precompiled chunks too.
    lua_State* L = script.GetState();
    // A chunk is compiled and dumped straight through the C API (strip flag 1) so that RunScript
    // can be handed real precompiled bytes.
    luaL_loadstring(L, "dumped_ran = true");
    std::string bytes;
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* out) {
            // Each piece lua_dump writes is appended to the string; returning 0 tells lua_dump
            // that the write succeeded.
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytes, 1);
    // The compiled function is popped so that the stack is empty before RunScript.
    lua_settop(L, 0);
    LogCapture log;
    EXPECT_FALSE(script.RunScript(bytes, "Dumped"));
    EXPECT_TRUE(log.Contains("\"Dumped\"", "binary chunk"));
    EXPECT_EQ(Global(script, "dumped_ran"), "nil");
}

TEST(TScript, PrintWritesToTheLog) {
    TScript script;
    LogCapture log;
    // print joins its arguments with tabs, converts nil and true to text, and prefixes the line
    // with "Lua: ".
    EXPECT_TRUE(script.RunScript("print('hello', 1, nil, true)"));
    EXPECT_TRUE(log.Contains("Lua: hello\t1\tnil\ttrue"));
}

TEST(TScript, RegisteredFunctionsAreCallable) {
    TScript script;
    // The unary + turns the captureless lambda into a plain C function pointer; the capturing
    // lambdas below go through TScript::Function.
    script.RegisterFunction("Twice", +[](lua_State* L) -> int {
        lua_pushinteger(L, 2 * luaL_checkinteger(L, 1));
        return 1;
    });
    int calls = 0;
    script.RegisterFunction("Count", TScript::Function([&calls](lua_State* L) {
                                // lua_gettop inside the call is the number of arguments, 3 for
                                // Count(1, 2, 3).
                                calls += int(lua_gettop(L));
                                return 0;
                            }));
    script.RegisterFunction("Throws", TScript::Function([](lua_State*) -> int {
                                throw std::runtime_error("thrown by the engine");
                            }));
    EXPECT_TRUE(script.RunScript("a = Twice(21); Count(1, 2, 3)"));
    EXPECT_EQ(Global(script, "a"), "42");
    EXPECT_EQ(calls, 3);

    LogCapture log;
    EXPECT_FALSE(script.RunScript("Twice('x')", "BadArgument"));
    // The argument error names the function as it was registered.
    EXPECT_TRUE(log.Contains("\"BadArgument\"", "bad argument #1 to 'Twice'"));
    EXPECT_FALSE(script.RunScript("Throws()", "Thrower"));
    EXPECT_TRUE(log.Contains("\"Thrower\"", "thrown by the engine"));
    // A C++ exception from a registered function becomes a Lua error, so pcall catches it and
    // returns false.
    EXPECT_TRUE(script.RunScript("ok, err = pcall(Throws)"));
    EXPECT_EQ(Global(script, "ok"), "false");
}

} // namespace
