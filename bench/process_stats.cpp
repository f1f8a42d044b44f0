#include "process_stats.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The number after `key` in a /proc file of "Key:   123 kB" lines, or -1.
long FieldKb(const std::string &path, const std::string &key)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line.compare(0, key.size(), key) == 0) {
            std::istringstream fields(line.substr(key.size()));
            long value = -1;
            fields >> value;
            return value;
        }
    return -1;
}

// Each thread's schedstat starts with its time on a processor in
// nanoseconds, exact where the tick-based counters of stat are not.
double CpuMs(const std::string &folder)
{
    DIR *tasks = opendir((folder + "task").c_str());
    if (!tasks)
        return -1;
    double totalNs = 0;
    while (const dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream file(folder + "task/" + entry->d_name + "/schedstat");
        double ns = 0;
        if (file >> ns)
            totalNs += ns;
    }
    closedir(tasks);
    return totalNs / 1e6;
}

} // namespace

ProcessStats ReadProcessStats(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/";
    ProcessStats stats;
    stats.cpuMs = CpuMs(folder);
    stats.rssKb = FieldKb(folder + "status", "VmRSS:");
    stats.peakRssKb = FieldKb(folder + "status", "VmHWM:");
    stats.pssKb = FieldKb(folder + "smaps_rollup", "Pss:");
    const long clean = FieldKb(folder + "smaps_rollup", "Private_Clean:");
    const long dirty = FieldKb(folder + "smaps_rollup", "Private_Dirty:");
    if (clean >= 0 && dirty >= 0)
        stats.privateKb = clean + dirty;
    return stats;
}
