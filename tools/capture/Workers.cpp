#include "Workers.h"

#include "Progress.h"
#include "Stops.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

extern char** environ;

namespace
{
const int PROGRESS_FD = 3;
// This environment, with llvmpipe's threads shared out between the workers unless the user chose.
std::vector<std::string> workerEnvironment(unsigned int count)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    // With 16 cores, 5 workers get 3 threads each; more workers than cores would give 0, hence the
    // floor of 1.
    if (!std::getenv("LP_NUM_THREADS"))
        env.push_back("LP_NUM_THREADS=" + std::to_string(std::max(1u, usableCores() / count)));
    return env;
}

// This program's file, so that the workers bear its name (ps, top).
std::string thisProgram()
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("/proc/self/exe") : path.string();
}

// The result points into `texts`, which must stay alive and unchanged while it is used; the
// closing null ends the list as exec expects.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& t : texts)
        result.push_back(t.data());
    result.push_back(nullptr);
    return result;
}

struct Worker
{
    pid_t pid = -1;
    unsigned int index = 0;
    bool running = false;
    int messages = -1;   // the read end of its standard error, -1 once it is closed
    std::string partial; // a line read but not yet ended
};

class Job
{
public:
    explicit Job(const std::vector<std::vector<std::string>>& workerArgs);
    ~Job();
    JobOutcome watch(std::uint64_t total);

private:
    void spawn(std::vector<std::string> args, unsigned int index, std::vector<std::string>& env);
    void reap(bool block);
    void note(const Worker& worker, int status);
    void stopAll();
    bool anyRunning() const;
    // What the workers (and their encoders) wrote on their standard error, relayed line by line;
    // `block` reads on until every writer is gone.
    void relayMessages(Progress& progress, bool block);
    void relayLine(Progress& progress, const std::string& line);

    std::vector<Worker> workers;
    std::set<std::string> relayed;
    pid_t group = 0;
    int progressRead = -1;
    int progressWrite = -1;
    JobOutcome outcome;
    bool stopping = false;
};

Job::Job(const std::vector<std::vector<std::string>>& workerArgs)
{
    const unsigned int count = static_cast<unsigned int>(workerArgs.size());
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make a pipe for the workers: ") + std::strerror(errno));
    progressRead = fds[0];
    progressWrite = fds[1];
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    watchStopRequests();
    std::vector<std::string> env = workerEnvironment(count);
    for (unsigned int k = 1; k <= count; ++k)
        spawn(workerArgs[k - 1], k, env);
    close(progressWrite);
    progressWrite = -1;
}

Job::~Job()
{
    pauseWithThisProcess(0);
    if (anyRunning())
    {
        stopAll();
        reap(true);
    }
    if (progressRead >= 0)
        close(progressRead);
    for (Worker& w : workers)
        if (w.messages >= 0)
            close(w.messages);
}

void Job::spawn(std::vector<std::string> args, unsigned int index, std::vector<std::string>& env)
{
    args.insert(args.end(), {"--progress-fd", std::to_string(PROGRESS_FD)});
    int messages[2];
    if (pipe2(messages, O_CLOEXEC) != 0)
    {
        stopAll();
        throw std::runtime_error(std::string("cannot make a pipe for the workers: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, progressWrite, PROGRESS_FD);
    posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, group);
    Worker worker;
    worker.index = index;
    const int result = posix_spawn(&worker.pid, thisProgram().c_str(), &actions, &attributes, pointers(args).data(),
                                   pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(messages[1]);
    if (result != 0)
    {
        close(messages[0]);
        stopAll();
        throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(result));
    }
    if (group == 0)
    {
        group = worker.pid;
        pauseWithThisProcess(group);
    }
    worker.running = true;
    worker.messages = messages[0];
    workers.push_back(worker);
}

bool Job::anyRunning() const
{
    return std::any_of(workers.begin(), workers.end(), [](const Worker& w) { return w.running; });
}

void Job::stopAll()
{
    if (!stopping && group > 0)
    {
        kill(-group, SIGTERM);
        kill(-group, SIGCONT); // a paused group ends too
    }
    stopping = true;
}

void Job::note(const Worker& worker, int status)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    if (outcome.status == 0)
    {
        outcome.status = 1;
        outcome.failure = "worker " + std::to_string(worker.index) + " of " + std::to_string(workers.size()) +
                          (WIFSIGNALED(status) ? " was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                                                     strsignal(WTERMSIG(status)) + ")"
                                               : " failed (status " + std::to_string(WEXITSTATUS(status)) +
                                                     ", its reason is above)");
    }
    stopAll();
}

// Waits for the workers that ended and for any orphan left to us (an encoder whose worker died).
void Job::reap(bool block)
{
    for (;;)
    {
        int status = 0;
        rusage usage{};
        // Blocks only while a worker runs; after the last one, WNOHANG collects what has already
        // ended and returns.
        const pid_t pid = wait4(-1, &status, block && anyRunning() ? 0 : WNOHANG, &usage);
        if (pid < 0 && errno == EINTR)
            continue;
        if (pid <= 0)
            return;
        // Counted before the lookup below, so an orphaned encoder, which matches no worker, still
        // adds its peak.
        outcome.peakWorkerKb = std::max<std::uint64_t>(outcome.peakWorkerKb, usage.ru_maxrss);
        for (Worker& w : workers)
            if (w.pid == pid && w.running)
            {
                w.running = false;
                // Once a stop is under way and its cause recorded, the other workers' exits are
                // its consequence and are not noted.
                if (!stopping || outcome.status == 0)
                    note(w, status);
            }
    }
}

// Several workers that meet the same fault (no GL, a damaged data folder) say the same: a line
// one of them has said already is not said again.
void Job::relayLine(Progress& progress, const std::string& line)
{
    if (relayed.insert(line).second)
        progress.above(line);
}

void Job::relayMessages(Progress& progress, bool block)
{
    for (Worker& w : workers)
    {
        while (w.messages >= 0)
        {
            if (!block)
            {
                pollfd ready = {w.messages, POLLIN, 0};
                if (poll(&ready, 1, 0) <= 0)
                    break;
            }
            char bytes[4096];
            const ssize_t n = read(w.messages, bytes, sizeof(bytes));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                // Every writer gone: a last line without its end is said all the same.
                if (!w.partial.empty())
                    relayLine(progress, w.partial);
                w.partial.clear();
                close(w.messages);
                w.messages = -1;
                break;
            }
            w.partial.append(bytes, static_cast<std::size_t>(n));
            for (std::size_t end; (end = w.partial.find('\n')) != std::string::npos;)
            {
                relayLine(progress, w.partial.substr(0, end));
                w.partial.erase(0, end + 1);
            }
        }
    }
}

JobOutcome Job::watch(std::uint64_t total)
{
    Progress progress(total, std::to_string(workers.size()) + " worker(s) running the timeline up to their frames");
    std::uint64_t written = 0;
    while (anyRunning())
    {
        std::vector<pollfd> ready = {{progressRead, POLLIN, 0}};
        for (const Worker& w : workers)
            if (w.messages >= 0)
                ready.push_back({w.messages, POLLIN, 0});
        if (poll(ready.data(), ready.size(), 200) > 0 && (ready[0].revents & POLLIN))
        {
            char bytes[4096];
            const ssize_t n = read(progressRead, bytes, sizeof(bytes));
            written += n > 0 ? static_cast<std::uint64_t>(n) : 0;
        }
        relayMessages(progress, false);
        if (stopRequest() && !stopping)
        {
            outcome.status = 128 + stopRequest();
            outcome.failure = "stopped by signal " + std::to_string(stopRequest()) + " (" + strsignal(stopRequest()) + ")";
            stopAll();
        }
        reap(false);
        progress.show(written);
    }
    // Orphaned encoders: ended by the same signal, waited for so that none outlives the job.
    while (wait4(-1, nullptr, 0, nullptr) > 0 || errno == EINTR)
        ;
    relayMessages(progress, true);
    // The bytes of the last frames, written as their workers ended: every writer is gone now.
    for (pollfd ready = {progressRead, POLLIN, 0}; poll(&ready, 1, 0) > 0;)
    {
        char bytes[4096];
        const ssize_t n = read(progressRead, bytes, sizeof(bytes));
        if (n <= 0)
            break;
        written += static_cast<std::uint64_t>(n);
    }
    progress.finish(written);
    outcome.written = written;
    if (outcome.status == 0 && written != total)
    {
        outcome.status = 1;
        outcome.failure = "the workers wrote " + std::to_string(written) + " frames of " + std::to_string(total);
    }
    return outcome;
}
}

bool shareOf(const FrameRange& range, unsigned int index, unsigned int count, FrameRange& share)
{
    // Multiplying before dividing spreads the remainder, and each share's end is the next one's
    // begin, so no frame is lost or doubled. Frames 10 to 19 in 3 shares: bounds 10, 13, 16, 20,
    // thus 10-12, 13-15 and 16-19.
    const std::uint64_t total = range.size();
    const std::uint64_t begin = range.first + total * (index - 1) / count;
    const std::uint64_t end = range.first + total * index / count; // one past
    if (end == begin)
        return false;
    // Assigned last, as selectFrames() passes one object as both `range` and `share`; on false it
    // is left as it was.
    share = FrameRange{begin, end - 1};
    return true;
}

unsigned int usableCores()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof(cpus), &cpus) != 0)
        return 1;
    return static_cast<unsigned int>(std::max(1, CPU_COUNT(&cpus)));
}

JobOutcome runWorkers(const std::vector<std::vector<std::string>>& workerArgs, std::uint64_t total)
{
    Job job(workerArgs);
    return job.watch(total);
}
