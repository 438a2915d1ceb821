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

QPointer<QTranslator>& TranslationsInstalled() {
    static QPointer<QTranslator> translator;
    return translator;
}

// Texts Qt's Dutch catalogue lacks: the file kinds the file dialog shows in its type column.
class CatalogueGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const struct {
            const char* english;
            const char* dutch;
        } kTexts[] = {{"Folder", "Map"},   {"Drive", "Station"},        {"File", "Bestand"},
                      {"%1 File", "%1-bestand"}, {"Shortcut", "Snelkoppeling"}, {"Unknown", "Onbekend"}};
        for (const auto& t : kTexts)
            if (qstrcmp(source, t.english) == 0) return QString::fromUtf8(t.dutch);
        return {};
    }
};

QPointer<QTranslator>& Gaps() {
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
    if (TranslationsInstalled()) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(dutch, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    TranslationsInstalled() = translator;
    auto* gaps = new CatalogueGaps(QCoreApplication::instance());
    QCoreApplication::installTranslator(gaps);
    Gaps() = gaps;
    return true;
}

void RemoveDutchTranslations() {
    if (QTranslator* t = Gaps()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    if (QTranslator* t = TranslationsInstalled()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    if (LocaleBefore()) {
        QLocale::setDefault(*LocaleBefore());
        LocaleBefore().reset();
    }
}

}  // namespace ui
