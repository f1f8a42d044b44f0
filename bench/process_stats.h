#pragma once
// What a running process has used so far, as Linux reports it in /proc.

#include <sys/types.h>

struct ProcessStats {
    long rssKb = -1;     // resident set: every page mapped in, shared ones whole
    long peakRssKb = -1; // the largest resident set the process has had so far
    long pssKb = -1;     // proportional set: shared pages split among their users
    long privateKb = -1; // pages no other process maps
    double cpuMs = -1;   // time on a processor, all threads together
};

// -1 for what could not be read.
ProcessStats ReadProcessStats(pid_t pid);
