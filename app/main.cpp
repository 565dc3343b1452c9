// The game: run in the game's folder. The arguments after the program name, joined by single
// blanks, are the command line ("-streaming" reads "streaming_config.xml").
#include "app/RunApplication.h"
#include "app/cApplication.h"

int main(int argc, char** argv) {
    const std::string commandLine = JoinCommandLine(argc, argv);
    cApplication application;
    return RunApplication(nullptr, nullptr, commandLine.c_str(), 1);
}
