// Reads of one layout file timed against `wc -l` on the same file, taking
// turns, so that a machine busy for a while slows both alike. Uses nothing of
// the layout code but IniFile, so that it builds against any version of it.
//
//   ini_read_timer FILE ROUNDS
//
// Each round counts the file's lines with `wc -l`, then reads Left and Top of
// section PC, each read timed on its own. Prints the times in milliseconds,
// the values read and the process's peak resident memory as JSON.

#include "layout/ini_file.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `wc -l FILE` with its output thrown away; -1 when it did not run.
double TimeLineCount(const std::string &file)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "wc", option = "-l", path = file;
    char *argv[] = {program.data(), option.data(), path.data(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid;
    const bool spawned = posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return MsSince(start);
}

long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

std::string JsonList(const std::vector<double> &values)
{
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i ? ", " : "") << values[i];
    return out.str() + ']';
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: ini_read_timer FILE ROUNDS\n";
        return 2;
    }
    const std::string file = argv[1];
    const int rounds = std::atoi(argv[2]);
    std::vector<double> wc, left, top;
    int leftValue = 0, topValue = 0;
    // Round 0 only brings the file into the cache.
    for (int round = 0; round <= rounds; ++round) {
        const double wcMs = TimeLineCount(file);
        if (wcMs < 0) {
            std::cerr << "wc -l " << file << " failed\n";
            return 1;
        }
        Clock::time_point start = Clock::now();
        leftValue = layout::IniFile(file).ReadInteger("PC", "Left", -1);
        const double leftMs = MsSince(start);
        start = Clock::now();
        topValue = layout::IniFile(file).ReadInteger("PC", "Top", -1);
        const double topMs = MsSince(start);
        if (round > 0) {
            wc.push_back(wcMs);
            left.push_back(leftMs);
            top.push_back(topMs);
        }
    }
    std::cout << "{\"wc_ms\": " << JsonList(wc) << ", \"left_ms\": " << JsonList(left)
              << ", \"top_ms\": " << JsonList(top) << ", \"left\": " << leftValue
              << ", \"top\": " << topValue << ", \"peak_rss_kb\": " << PeakResidentKb() << "}\n";
    return 0;
}
