// Start-up of programs side by side: each is started in an empty folder of
// its own on the X display in DISPLAY, timed from the start of its process
// to its window titled "Form1" mapped and painted, and the processor time
// and memory it has used read at that moment. The programs take turns, their
// order swapped every round, so that a machine busy for a while slows all of
// them alike.
//
//   startup_probe RUNS NAME=PROGRAM [NAME=PROGRAM...]
//
// Each start may take 20 seconds, or STARTUP_TIMEOUT seconds. With
// STARTUP_SMAPS=FOLDER, each recorded start also leaves the program's
// /proc/PID/smaps at its painted window in FOLDER/NAME-ROUND.smaps, for
// bench/smaps_report.py to tell where the memory lies.
//
// Prints every measurement as JSON on standard output.

#include "painted_window.h"
#include "process_stats.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = PaintedWindowWatch::Clock;

// How long a start may take; STARTUP_TIMEOUT (seconds) gives more to a
// program that is known to be slow.
std::chrono::seconds RunTimeout()
{
    const char *seconds = std::getenv("STARTUP_TIMEOUT");
    return std::chrono::seconds(seconds && std::atoi(seconds) > 0 ? std::atoi(seconds) : 20);
}

struct Program {
    std::string name;
    std::string path;
    std::vector<double> startupMs;
    std::vector<double> mappedMs;
    std::vector<double> cpuMs;
    std::vector<long> rssKb;
    std::vector<long> peakRssKb;
    std::vector<long> pssKb;
    std::vector<long> privateKb;
};

// The inner faces of the six buttons along the window's bottom edge.
std::vector<PixelArea> ButtonFaces()
{
    std::vector<PixelArea> faces;
    for (int i = 0; i < 6; ++i)
        faces.push_back({32 + 96 * i + 4, 432 + 4, 75 - 8, 25 - 8});
    return faces;
}

// Copies the process's memory map, mapping by mapping, when asked for.
void KeepMemoryMap(pid_t pid, const std::string &name, std::size_t round)
{
    const char *folder = std::getenv("STARTUP_SMAPS");
    if (!folder || !*folder)
        return;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream out(std::string(folder) + "/" + name + "-" + std::to_string(round) + ".smaps");
    out << in.rdbuf();
}

pid_t Start(const std::string &path, const std::string &folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(path.c_str(), path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

double MsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// One start of `program`; false when its window was not shown and painted.
bool Measure(Display *display, Program &program, bool record)
{
    char folderTemplate[] = "/tmp/roomplan-startup-XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    if (!folder)
        return false;
    PaintedWindowWatch watch(display);
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(program.path, folder);
    const Clock::time_point deadline = start + RunTimeout();
    bool ok = false;
    if (pid > 0) {
        const Window window = watch.WaitForMapped("Form1", pid, deadline);
        const Clock::time_point mapped = Clock::now();
        if (window != None && watch.WaitForPainted(window, ButtonFaces(), deadline)) {
            const Clock::time_point painted = Clock::now();
            const ProcessStats stats = ReadProcessStats(pid);
            ok = true;
            if (record) {
                KeepMemoryMap(pid, program.name, program.rssKb.size() + 1);
                program.startupMs.push_back(MsSince(start, painted));
                program.mappedMs.push_back(MsSince(start, mapped));
                program.cpuMs.push_back(stats.cpuMs);
                program.rssKb.push_back(stats.rssKb);
                program.peakRssKb.push_back(stats.peakRssKb);
                program.pssKb.push_back(stats.pssKb);
                program.privateKb.push_back(stats.privateKb);
            }
        }
        Stop(pid);
    }
    rmdir(folder);
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    XSync(display, True);
    return ok;
}

template <class T>
std::string JsonList(const std::vector<T> &values)
{
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i ? ", " : "") << values[i];
    out << ']';
    return out.str();
}

std::string JsonString(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: startup_probe RUNS NAME=PROGRAM [NAME=PROGRAM...]\n";
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        if (equals == std::string::npos) {
            std::cerr << "not NAME=PROGRAM: " << arg << '\n';
            return 2;
        }
        programs.push_back({arg.substr(0, equals), arg.substr(equals + 1), {}, {}, {}, {}, {}, {}, {}});
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "cannot open the X display in DISPLAY\n";
        return 2;
    }

    // Round 0 only warms the file cache and the font cache.
    for (int round = 0; round <= runs; ++round) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program &program = programs[round % 2 ? programs.size() - 1 - k : k];
            if (!Measure(display, program, round > 0)) {
                std::cerr << program.name << ": no painted Form1 window within " << RunTimeout().count()
                          << " s\n";
                return 1;
            }
        }
        std::cerr << "\rstart-up: round " << round << '/' << runs << std::flush;
    }
    std::cerr << '\n';
    XCloseDisplay(display);

    std::cout << "{\"runs\": " << runs << ", \"programs\": [";
    for (std::size_t k = 0; k < programs.size(); ++k) {
        const Program &p = programs[k];
        std::cout << (k ? ", " : "") << "\n  {\"name\": " << JsonString(p.name) << ", \"path\": "
                  << JsonString(p.path) << ", \"startup_ms\": " << JsonList(p.startupMs)
                  << ", \"mapped_ms\": " << JsonList(p.mappedMs) << ", \"cpu_ms\": " << JsonList(p.cpuMs)
                  << ", \"rss_kb\": " << JsonList(p.rssKb) << ", \"peak_rss_kb\": " << JsonList(p.peakRssKb)
                  << ", \"pss_kb\": " << JsonList(p.pssKb) << ", \"private_kb\": " << JsonList(p.privateKb)
                  << '}';
    }
    std::cout << "\n]}\n";
    return 0;
}
