// The trivial windows the start-up benchmark measures orvat against (bench/startup_bench,
// bench/startup_link_window).
#pragma once

#include <QFont>
#include <QLabel>
#include <QWidget>

#include "platform/sys/ready_report.h"

namespace startupbench {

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
