// Qt's own texts in Dutch: the standard buttons, the file and print dialogs.
//
// main() (app/main.cpp) calls UseDutchSystemLocale before the application object, so Qt's file
// dialog formats dates and sizes in Dutch, and InstallDutchTranslations after it.
#pragma once

namespace ui {

// Makes Dutch (the Netherlands) the system locale Qt reads for dates, numbers and sizes (what Qt's
// file dialog shows), where Qt takes it from the environment (not on Windows, whose user settings
// decide). Call before the application object is made; the C library keeps its "C" numbers.
void UseDutchSystemLocale();

// Loads Qt's Dutch catalogue from the system's Qt translations (Debian: qt6-translations-l10n)
// and makes Dutch (the Netherlands) the default locale. Needs the application object. Returns
// false when the catalogue is not installed; Qt's texts then stay English.
bool InstallDutchTranslations();
// Takes the catalogue out again and restores the locale from before (tests).
void RemoveDutchTranslations();

}  // namespace ui
