#pragma once
#include <string>

namespace GX50 {
struct TEvent;
}

// The program's entry on the framework: reads "assets/config.xml" (the game name, which also
// names the user folder, the version and the configuration), sets the framework's
// configuration values and runs the main loop with the callbacks below, which work on
// gApplication (it must exist). Returns the loop's exit code. The run holds the user folder
// (GX50::TUserFolderLock) until it returns; when another running game holds it, the player is
// told and 1 is returned at once, with nothing written to the folder.
int RunApplication(void* instance, void* previousInstance, const char* commandLine, int showFlag);

// The command line of a program's arguments: those after the program name, joined by single
// blanks (an empty argument still counts).
std::string JoinCommandLine(int argc, const char* const* argv);

// The configured game name as one path component (the folder named after the game under the
// user's Documents); the default name when none usable is configured.
std::string GameFolderName();

// The main loop's callbacks.
bool AppInit(const char* commandLine);
bool AppEvent(const GX50::TEvent& event);
void AppUpdate();
void AppDraw();
void AppShutdown();
