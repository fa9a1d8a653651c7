/*
 * Wraps Qt's event dispatch in a catch-all, so an exception leaving a handler becomes a choice to
 * continue, restart or close. notify() catches it, and HandleEventException() rethrows the same
 * exception to learn its type and text. Qt's German texts are loaded separately, on request.
 */
#include "MvdApplication.h"

#include "LxMadExcept.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>
#include <typeinfo>

#include <cxxabi.h>

TMvdApplication::TMvdApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TMvdApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        HandleEventException();
    }
    return false;
}

void TMvdApplication::HandleEventException()
{
    QString cls;
    QString msg;
    try {
        // Works only while an exception is being handled, as in notify(); with none in flight this
        // rethrow calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        // If demangling fails, the raw type name is reported. The demangled name comes from
        // malloc, hence std::free below.
        cls = QString::fromLatin1(status == 0 && name ? name : typeid(e).name());
        std::free(name);
        msg = QString::fromLocal8Bit(e.what());
    } catch (...) {
        cls = QStringLiteral("unbekannt");
        msg = QStringLiteral("Unbekannte Ausnahme");
    }
    switch (HandleCrash(cls, msg, true)) {
    case TCrashAction::caContinue:
        return;
    case TCrashAction::caRestart:
        SetRestartRequested(true);
        [[fallthrough]];
    case TCrashAction::caClose:
        QCoreApplication::exit(0);
        return;
    }
}

bool TMvdApplication::InstallGermanQtTranslation()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Stored only after a successful load, so a failed call can be repeated and a later one
    // installs nothing twice.
    translator = t;
    return true;
}
