#include "TDesktopLinux.h"
#include "TPlatform.h"
#include "TTermination.h"
#include "kvWriteDbg.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace GX50 {

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The child processes of parent, as /proc lists them (none when it cannot be read).
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (!proc) return children;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char stat[512];
        const ssize_t n = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (n <= 0) continue;
        stat[n] = '\0';
        // "pid (name) state ppid ...": the name may hold blanks and parentheses of its own.
        const char* name = std::strrchr(stat, ')');
        long ppid = 0;
        if (name && std::sscanf(name + 1, " %*c %ld", &ppid) == 1 && ppid == long(parent)) children.push_back(pid_t(pid));
    }
    ::closedir(proc);
    return children;
}

// While a message box is open: a process of the game's that closes the box when the game is
// asked to end. SDL shows a box from a process of its own (a child it forks, or a dialog
// program it starts) and waits for that process whatever signal arrives. Told by the signal
// handler through a socket, the closer kills the game's children that were not there before
// the box, and SDL's wait ends.
class BoxCloser {
public:
    BoxCloser() {
        const pid_t game = ::getpid();
        const std::vector<pid_t> before = ChildrenOf(game);
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
            kvWriteDbg("MessageBox: no socket to close the box at a signal: %s", std::strerror(errno));
            return;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(sockets[0]);
            Run(game, before, sockets[1]);
        }
        ::close(sockets[1]);
        if (pid < 0) {
            kvWriteDbg("MessageBox: no process to close the box at a signal: %s", std::strerror(errno));
            ::close(sockets[0]);
            return;
        }
        mPid = pid;
        mSocket = sockets[0];
        TTermination::SetNotifySocket(mSocket);
        // A request that came just before the socket was handed over.
        if (TTermination::Requested()) (void)!::send(mSocket, "x", 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    ~BoxCloser() {
        TTermination::SetNotifySocket(-1);
        // The closer ends when its socket closes.
        if (mSocket >= 0) ::close(mSocket);
        if (mPid > 0)
            while (::waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

private:
    [[noreturn]] static void Run(pid_t game, const std::vector<pid_t>& before, int socket) {
        // It goes with the game, and the game's signals are not its own.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != game) ::_exit(0);
        ::signal(SIGTERM, SIG_IGN);
        ::signal(SIGINT, SIG_IGN);
        TTermination::SetNotifySocket(-1);
        bool told = false;
        for (;;) {
            pollfd ready{socket, POLLIN, 0};
            // Once told, the box's process is looked for again until the box is gone: SDL may
            // not have started it yet.
            if (::poll(&ready, 1, told ? 50 : -1) > 0) {
                char byte = 0;
                const ssize_t n = ::recv(socket, &byte, 1, 0);
                if (n == 0) ::_exit(0);  // the box was closed and the game let go of its end
                if (n > 0) told = true;
            }
            if (!told) continue;
            for (const pid_t child : ChildrenOf(game))
                if (child != ::getpid() && std::find(before.begin(), before.end(), child) == before.end())
                    ::kill(child, SIGKILL);
        }
    }

    pid_t mPid = -1;
    int mSocket = -1;
};

// The game while it waits for a box, 0 otherwise. Read in the child of a fork.
volatile pid_t sBoxOwner = 0;

// While a box is shown, a process the game forks goes with the game. SDL shows its box from a
// child it forks and never execs: killed or crashed, the game would leave that box on the
// screen with nobody to answer it, and, through the X connection the child inherits, the dead
// game's window too.
class BoxChildrenGoWithTheGame {
public:
    BoxChildrenGoWithTheGame() {
        static const bool watchingForks = [] {
            const int error = ::pthread_atfork(nullptr, nullptr, &InChild);
            if (error != 0)
                kvWriteDbg("MessageBox: a box would outlive a game that is killed: %s", std::strerror(error));
            return error == 0;
        }();
        (void)watchingForks;
        sBoxOwner = ::getpid();
    }
    ~BoxChildrenGoWithTheGame() { sBoxOwner = 0; }
    BoxChildrenGoWithTheGame(const BoxChildrenGoWithTheGame&) = delete;
    BoxChildrenGoWithTheGame& operator=(const BoxChildrenGoWithTheGame&) = delete;

private:
    static void InChild() {
        const pid_t game = sBoxOwner;
        if (game == 0) return;
        sBoxOwner = 0;  // the child's own children are not the game's
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The game may have gone before the signal was asked for.
        if (::getppid() != game) ::_exit(0);
    }
};

} // namespace

TDesktopLinux::~TDesktopLinux() { ReapChildren(); }

bool TDesktopLinux::ParseUserDirs(const std::string& text, const std::string& home, std::string& out) {
    std::istringstream in(text);
    std::string line;
    static const char kKey[] = "XDG_DOCUMENTS_DIR";
    while (std::getline(in, line)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line.compare(i, sizeof kKey - 1, kKey) != 0) continue;
        i = line.find_first_not_of(" \t", i + sizeof kKey - 1);
        if (i == std::string::npos || line[i] != '=') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line[i] != '"') continue;
        // A shell-quoted value: backslash escapes the next character.
        std::string value;
        bool closed = false;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) value += line[++i];
            else if (line[i] == '"') { closed = true; break; }
            else value += line[i];
        }
        if (!closed) continue;
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;  // only $HOME-relative and absolute paths are valid
        out = WithoutTrailingSlash(value);
        return true;
    }
    return false;
}

std::string TDesktopLinux::GetDocumentsFolder() {
    const std::string home = WithoutTrailingSlash(HomeFolder());
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') config = xdg;
    else config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        std::string folder;
        if (ParseUserDirs(text.str(), home, folder)) return folder;
    }
    return home + "/Documents";
}

void TDesktopLinux::ShowMessageBox(const std::string& title, const std::string& text, bool error) {
    kvWriteDbgLine("MessageBox: " + title + ": " + text);
    // Nobody answers a box once the game is asked to end (a system shutdown): it would keep the
    // game, and its hold on the user folder, until the machine kills it.
    if (TTermination::Requested()) {
        kvWriteDbgLine("MessageBox: not shown: a signal asked the game to end");
        return;
    }
    {
        BoxChildrenGoWithTheGame children;
        BoxCloser closer;
        PresentMessageBox(title, text, error);
    }
    if (TTermination::Requested()) kvWriteDbgLine("MessageBox: closed unanswered: a signal asked the game to end");
}

void TDesktopLinux::PresentMessageBox(const std::string& title, const std::string& text, bool error) {
    const Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Over the game's window (a transient dialog of it) once that is on screen.
    SDL_Window* window = TPlatform::GetWindow();
    if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) window = nullptr;
    // A box closed at a signal ends as one that failed.
    if (SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), window) != 0 && !TTermination::Requested())
        kvWriteDbg("MessageBox: could not be shown: %s", SDL_GetError());
}

void TDesktopLinux::InhibitScreenSaver() {
    if (!mScreenSaverSaved) {
        mScreenSaverWasEnabled = SDL_IsScreenSaverEnabled() == SDL_TRUE;
        mScreenSaverSaved = true;
    }
    SDL_DisableScreenSaver();
}

void TDesktopLinux::RestoreScreenSaver() {
    if (mScreenSaverSaved && mScreenSaverWasEnabled) SDL_EnableScreenSaver();
}

void TDesktopLinux::SetAccessibilityKeys(bool) {}

bool TDesktopLinux::HasSoundDevice() {
    const bool wasInit = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!wasInit && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        kvWriteDbg("Sound: no audio driver could be started: %s", SDL_GetError());
        return false;
    }
    // -1 means the driver cannot list its devices, not that there are none.
    const int count = SDL_GetNumAudioDevices(0);
    if (!wasInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return count != 0;
}

bool TDesktopLinux::FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool TDesktopLinux::Spawn(const std::vector<std::string>& args, pid_t& pid, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = ::posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ);
    if (rc != 0) {
        kvWriteDbg("Desktop: %s could not be started: %s", args[0].c_str(), std::strerror(rc));
        return false;
    }
    return true;
}

bool TDesktopLinux::RunAndWait(const std::vector<std::string>& args) {
    std::string ignored;
    return RunAndRead(args, ignored);
}

bool TDesktopLinux::RunAndRead(const std::vector<std::string>& args, std::string& out) {
    out.clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid;
    const bool started = Spawn(args, pid, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    auto drain = [&] {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            if (out.size() < 4096) out.append(buffer, size_t(n));
    };
    for (int waited = 0; waited < 5000; waited += 10) {
        drain();
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            drain();
            ::close(fds[0]);
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (r < 0 && errno != EINTR) {
            ::close(fds[0]);
            return false;
        }
        SDL_Delay(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(fds[0]);
    kvWriteDbg("Desktop: %s did not finish; stopped", args[0].c_str());
    return false;
}

void TDesktopLinux::ReapChildren() {
    for (size_t i = 0; i < mChildren.size();) {
        const pid_t r = ::waitpid(mChildren[i], nullptr, WNOHANG);
        if (r == mChildren[i] || (r < 0 && errno == ECHILD)) mChildren.erase(mChildren.begin() + long(i));
        else ++i;
    }
}

bool TDesktopLinux::LaunchBrowser(const std::string& url) {
    ReapChildren();
    pid_t pid;
    // "--" is not understood by xdg-open; the address cannot pose as an option anyway,
    // since it starts with "http".
    if (!Spawn({"xdg-open", url}, pid)) return false;
    mChildren.push_back(pid);
    return true;
}

std::string TDesktopLinux::FileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) uri += char(c);
        else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

bool TDesktopLinux::ApplyWallpaper(const std::string& path) {
    if (!FindInPath("gsettings")) {
        kvWriteDbgLine("SetWallpaper: this desktop offers no known command to set the wallpaper; the image is at " + path);
        return false;
    }
    const std::string uri = FileUri(path);
    const std::string schema = "org.gnome.desktop.background";
    if (!RunAndWait({"gsettings", "set", schema, "picture-uri", uri})) {
        kvWriteDbgLine("SetWallpaper: gsettings could not set the wallpaper to " + path);
        return false;
    }
    // gsettings exits with 0 even when the settings daemon cannot store the change: only the
    // value read back tells whether the desktop kept it.
    std::string kept;
    RunAndRead({"gsettings", "get", schema, "picture-uri"}, kept);
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
    if (kept != "'" + uri + "'") {
        kvWriteDbgLine("SetWallpaper: the desktop did not keep the wallpaper " + path + " (it reads back " +
                       (kept.empty() ? std::string("nothing") : kept) + ")");
        return false;
    }
    // Newer desktops keep a second picture for their dark style; older ones lack the key.
    RunAndWait({"gsettings", "set", schema, "picture-uri-dark", uri});
    RunAndWait({"gsettings", "set", schema, "picture-options", "stretched"});
    return true;
}

} // namespace GX50
