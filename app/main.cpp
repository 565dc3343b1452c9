// The game: run in the game's folder. The arguments after the program name, joined by single
// blanks, are the command line ("-streaming" reads "streaming_config.xml").
#include "app/RunApplication.h"
#include "app/cApplication.h"

#include <string>

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    cApplication application;
    return RunApplication(nullptr, nullptr, commandLine.c_str(), 1);
}
