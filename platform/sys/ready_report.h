// The ready moment of a start, for the start-up benchmark: with ORVAT_READY_FD set, one line
// "ready <steady clock ns> <processor ns>" to that descriptor, so that a process is measured up
// to the moment its user could go on, not to its end. Header only and on the C library alone:
// the benchmark's comparison windows include it without linking the program's code.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace sys {

inline void ReportReady() {
    const char* fdText = std::getenv("ORVAT_READY_FD");
    if (!fdText || !*fdText) return;
    char* end = nullptr;
    const long fd = std::strtol(fdText, &end, 10);
    if (*end != '\0' || fd < 0) return;
    timespec now{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    char line[80];
    const int n = std::snprintf(line, sizeof line, "ready %lld %lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
    if (n <= 0) return;
    // A line that does not arrive is told by the benchmark itself.
    const ssize_t written = ::write(static_cast<int>(fd), line, static_cast<size_t>(n));
    (void)written;
}

}  // namespace sys
