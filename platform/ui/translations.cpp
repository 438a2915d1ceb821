// Qt's own texts in Dutch.
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <clocale>
#include <optional>

namespace ui {

namespace {

QPointer<QTranslator>& Installed() {
    static QPointer<QTranslator> translator;
    return translator;
}

std::optional<QLocale>& LocaleBefore() {
    static std::optional<QLocale> locale;
    return locale;
}

}  // namespace

void UseDutchSystemLocale() {
#ifndef Q_OS_WIN
    // An explicit LC_ALL is the user's choice for every category; otherwise the categories Qt's
    // system locale formats with.
    if (!qEnvironmentVariableIsEmpty("LC_ALL")) return;
    for (const char* category : {"LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MEASUREMENT"})
        qputenv(category, QByteArrayLiteral("nl_NL.UTF-8"));
#endif
}

bool InstallDutchTranslations() {
#ifndef Q_OS_WIN
    // The application object set the C library's locale from the environment: its numbers stay
    // "C", so libraries that print or read numbers through it are not surprised by a comma.
    std::setlocale(LC_NUMERIC, "C");
#endif
    if (!QCoreApplication::instance()) return false;
    const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
    if (!LocaleBefore()) LocaleBefore() = QLocale();
    QLocale::setDefault(dutch);
    if (Installed()) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(dutch, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    Installed() = translator;
    return true;
}

void RemoveDutchTranslations() {
    if (QTranslator* t = Installed()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    if (LocaleBefore()) {
        QLocale::setDefault(*LocaleBefore());
        LocaleBefore().reset();
    }
}

}  // namespace ui
