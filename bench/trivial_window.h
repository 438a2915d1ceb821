// The trivial windows the start-up benchmark measures orvat against (bench/startup_bench,
// bench/startup_link_window).
#pragma once

#include <QFont>
#include <QLabel>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace startupbench {

// The ready moment as orvat reports it (startup::ReportReady): with ORVAT_READY_FD set, one line
// "ready <steady clock ns> <processor ns>" to that descriptor, so that each side is measured up to
// the moment the user could go on, not to the process's end.
inline void ReportReady() {
    const char* fdText = std::getenv("ORVAT_READY_FD");
    if (!fdText || !*fdText) return;
    timespec now{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    char line[80];
    const int n = std::snprintf(line, sizeof line, "ready %lld %lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
    if (n > 0 && ::write(std::atoi(fdText), line, static_cast<size_t>(n)) < 0) std::perror("ready report");
}

// withText: a line of text, so that its first paint loads the font configuration and a font, as
// any window with text does; withFaces: also a line in italics, so that it loads the two faces
// orvat's first windows show (the login's text, the splash's notice).
inline void FillTrivialWindow(QWidget& w, bool withText, bool withFaces) {
    w.resize(400, 300);
    if (withText) {
        auto* label = new QLabel(QStringLiteral("Gebruikersnaam"), &w);
        label->move(20, 20);
    }
    if (withFaces) {
        auto* notice = new QLabel(QStringLiteral("Het orvat Cliëntvolgsysteem verwerkt vertrouwelijke informatie"), &w);
        QFont italic = notice->font();
        italic.setItalic(true);
        notice->setFont(italic);
        notice->move(20, 60);
    }
}

}  // namespace startupbench
