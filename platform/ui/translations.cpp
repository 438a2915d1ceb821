// Qt's own texts in Dutch.
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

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

bool InstallDutchTranslations() {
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
