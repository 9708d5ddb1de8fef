// A PulseAudio server of the test's own with a null sink: a sound device with a real clock,
// nothing heard. It can be frozen (SIGSTOP) as a server that stops answering; it is thawed and
// ended with this object.
#ifndef VURKEL_TESTS_PULSESERVER_H
#define VURKEL_TESTS_PULSESERVER_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

class PulseServer
{
public:
    PulseServer()
    {
        if (std::system("command -v pulseaudio >/dev/null 2>&1") != 0)
            return;
        char pattern[] = "/tmp/vurkel-pulse-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder = pattern;
        pid = fork();
        if (pid == 0)
        {
            setpgid(0, 0);
            setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            setenv("HOME", folder.c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                   "-L", "module-native-protocol-unix", "-L", "module-null-sink sink_name=nullsink", nullptr);
            _exit(127);
        }
        for (int i = 0; i < 100 && pid > 0 && !std::filesystem::exists(socket()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~PulseServer()
    {
        if (pid > 0)
        {
            kill(-pid, SIGCONT);
            kill(-pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool ok() const { return pid > 0 && std::filesystem::exists(socket()); }
    std::string socket() const { return folder + "/pulse/native"; }
    // What a program needs in its environment to play through this server with SDL.
    std::map<std::string, std::string> clientEnv() const
    {
        return {{"SDL_AUDIODRIVER", "pulse"}, {"PULSE_SERVER", "unix:" + socket()}};
    }
    // From now on the server accepts connections (the kernel does) but answers nothing.
    void freeze() const
    {
        if (pid > 0)
            kill(-pid, SIGSTOP);
    }

private:
    std::string folder;
    pid_t pid = -1;
};

#endif
