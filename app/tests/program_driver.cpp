// The program driver and the scratch installation of the whole-program tests.
#include "app/tests/program_driver.h"

#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/tests/core_db_fixture.h"
#include "startup/edit_login.h"

#include "platform/db/query.h"
#include "platform/ui/modal_driver.h"
#include "platform/ui/scripted_messages.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace programtest {

namespace {

void Copy(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) ADD_FAILURE() << "cannot copy " << from.toStdString() << " to " << to.toStdString();
}

}  // namespace

ScratchInstallation::ScratchInstallation() : dir_(std::make_unique<QTemporaryDir>()), folder_(dir_->path()) {
    previous_ = qgetenv("ORVAT_INSTALL_DIR");
    const testsupport::TestEnv& env = testsupport::TestEnv::Get();
    const TFInstallSettings s = coretest::TestInstall();
    QDir(folder_).mkpath(QStringLiteral("certificates"));
    QFile ini(File(QStringLiteral("orvat.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write orvat.ini";
    QString text;
    const QList<QPair<QString, QStringList>> keys{
        {"Server", {"Host", "Port", "MetaDatabase", "MetaUser"}}, {"Security", {"MetaPassword", "PasswordSalt"}}};
    for (const auto& [section, names] : keys) {
        text += "[" + section + "]\n";
        for (const QString& key : names) text += key + "=" + s.Value(section, key) + "\n";
    }
    // The mail servers' CA, as an installation names it.
    if (env.Has("ORVAT_SMTP_CA")) text += "[Mail]\nCaFile=" + env.Value("ORVAT_SMTP_CA") + "\n";
    ini.write(text.toUtf8());
    ini.close();
    qputenv("ORVAT_INSTALL_DIR", folder_.toUtf8());
    Copy(env.DbCa(), TFData::CaFile());
    Copy(env.DbClientCert(), TFData::CertFile());
    Copy(env.DbClientKey(), TFData::KeyFile());
}

ScratchInstallation::ScratchInstallation(AttachTag, const QString& folder) : folder_(folder) {
    previous_ = qgetenv("ORVAT_INSTALL_DIR");
    qputenv("ORVAT_INSTALL_DIR", folder_.toUtf8());
}

std::unique_ptr<ScratchInstallation> ScratchInstallation::Attach(const QString& folder) {
    return std::unique_ptr<ScratchInstallation>(new ScratchInstallation(AttachTag{}, folder));
}

ScratchInstallation::~ScratchInstallation() {
    if (previous_.isEmpty()) qunsetenv("ORVAT_INSTALL_DIR");
    else qputenv("ORVAT_INSTALL_DIR", previous_);
}

void SetLoginAsAdministrator(const ScratchInstallation& install, int employee, const QString& password) {
    Q_UNUSED(install);
    coretest::Databases& d = coretest::Databases::Get();
    // The window stores the password once per binary; later fixtures write what it stored, so
    // each test does not pay a full key derivation before its program run.
    static QHash<QString, QString> stored;
    if (const auto it = stored.constFind(password); it != stored.constEnd()) {
        d.customer->Exec(QStringLiteral("update medewerkers set Password='%1', PWDate=CURDATE() - INTERVAL 1 DAY "
                                        "where Ident=%2")
                             .arg(*it)
                             .arg(employee));
        return;
    }
    ui::ScriptedMessages messages;  // any message fails the test
    FMess = new TFMess;
    FData = new TFData(TFInstallSettings::Load());
    FEditLogin = new TFEditLogin;
    FData->DBConnection.SetParams(testsupport::DbParams(d.customer->Name(), d.user, d.password));
    FData->DBConnection.Open();
    {
        db::Query q(&FData->DBConnection);
        q.SetSQL(QStringLiteral("select * from medewerkers where Ident=%1").arg(employee));
        q.SetUpdateTable(QStringLiteral("medewerkers"));
        q.SetKeyFields(QStringLiteral("Ident"));
        q.Open();
        ui::ModalDriver driver;
        driver.ExpectForm<TFEditLogin>([&](TFEditLogin& f) {
            ui::drive::Type(f.EPw1, password);
            ui::drive::Type(f.EEnd, password);
            ui::drive::Click(f.BOK);
        });
        EXPECT_TRUE(FEditLogin->Edit(q)) << messages.Texts().join(" / ").toStdString();
        db::Query row(&FData->DBConnection);
        row.SetSQL(QStringLiteral("select Password from medewerkers where Ident=%1").arg(employee));
        row.Open();
        const QString hash = row.FieldByName(QStringLiteral("Password")).AsString();
        if (hash.startsWith(QLatin1String("pbkdf2-sha256$"))) stored.insert(password, hash);
    }
    delete FEditLogin;
    FEditLogin = nullptr;
    delete FData;
    FData = nullptr;
    delete FMess;
    FMess = nullptr;
}

ProgramDriver::ProgramDriver(int stepTimeoutMs) : timeoutMs_(stepTimeoutMs), poll_(new QTimer(this)) {
    poll_->setInterval(20);
    connect(poll_, &QTimer::timeout, this, &ProgramDriver::Tick);
}

ProgramDriver::~ProgramDriver() = default;

ProgramDriver& ProgramDriver::Step(const QString& what, Condition until, Action act) {
    steps_.push_back({what, std::move(until), std::move(act)});
    return *this;
}

ProgramDriver& ProgramDriver::Do(const QString& what, Action act) {
    return Step(what, [] { return true; }, std::move(act));
}

ProgramDriver& ProgramDriver::OnWindow(const QString& objectName, std::function<void(QWidget&)> act) {
    auto found = std::make_shared<QPointer<QWidget>>();
    return Step(
        objectName,
        [objectName, found] {
            QWidget* top = TopWindow();
            if (!top || top->objectName() != objectName || !top->isVisible()) return false;
            *found = top;
            return true;
        },
        [found, act] {
            if (*found) act(**found);
        });
}

ProgramDriver& ProgramDriver::OnMessage(const QString& text, const QString& button) {
    Step(
        QStringLiteral("message \"") + text + QLatin1Char('"'),
        [text] {
            QWidget* top = TopWindow();
            return top && top == FMess && FMess->isVisible() && FMess->Memo1->toPlainText().contains(text);
        },
        [this, button] {
            if (!FMess || !Click(*FMess, button)) return Fail(QStringLiteral("cannot press ") + button + " in the message box");
            // A press takes the message away at once; one still shown did not get it (input to
            // it dropped, as a running progress window does), and nobody would answer it.
            if (FMess->isVisible()) Abort(QStringLiteral("the message did not take the press of ") + button);
        });
    steps_.back().message = text;
    return *this;
}

void ProgramDriver::Start() {
    waitingSince_ = QDateTime::currentMSecsSinceEpoch();
    poll_->start();
}

void ProgramDriver::Tick() {
    if (aborted_) {
        // Until the program block has returned: no window may wait for an answer. The message
        // window is answered "closed" (0) itself, whatever lies above it or drops input to it.
        if (FMess && FMess->isVisible()) FMess->done(0);
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        QCoreApplication::exit(99);
        return;
    }
    // Inside a running action the program may pump events at the action's own level (a
    // processEvents while it switches a tab, say): the program is busy there, not waiting for
    // the user, and a step taken then would act in the middle of the action, before it ended
    // (a card chosen while the start page is still being started, whose start then hides the
    // dossier the card opened). Only a loop the action entered (a modal dialog, a wait) is one
    // to act in; the time-out still counts.
    if (!actingLevels_.empty() && QThread::currentThread()->loopLevel() <= actingLevels_.back()) {
        if (next_ < steps_.size() && QDateTime::currentMSecsSinceEpoch() - waitingSince_ > timeoutMs_)
            Abort(QStringLiteral("timed out waiting for step %1 while the action before it still ran: ").arg(next_ + 1) +
                  steps_[next_].what + QStringLiteral(" (windows: ") + VisibleWindows().join(", ") + QLatin1Char(')'));
        return;
    }
    if (next_ >= steps_.size()) {
        // After the last step nothing answers a window: one that waits as long as a step may is
        // named and closed, so the run fails instead of hanging until the watchdog ends it.
        if (!QApplication::activeModalWidget()) {
            modalSince_ = 0;
        } else if (modalSince_ == 0) {
            modalSince_ = QDateTime::currentMSecsSinceEpoch();
        } else if (QDateTime::currentMSecsSinceEpoch() - modalSince_ > timeoutMs_) {
            Abort(QStringLiteral("after the last step a window waits for an answer (windows: ") +
                  VisibleWindows().join(", ") + QLatin1Char(')'));
        }
        return;
    }
    StepDef& step = steps_[next_];
    bool ready = false;
    try {
        ready = step.until();
    } catch (const std::exception& e) {
        Abort(step.what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return;
    }
    if (!ready) {
        // Once the step before has begun to act: a message it answers is gone by then.
        if (!step.message.isEmpty() && actionsDue_ == 0 && FMess && FMess->isVisible() && TopWindow() == FMess)
            return Abort(QStringLiteral("step %1 waits for the message \"").arg(next_ + 1) + step.message +
                         QStringLiteral("\", another one is shown"));
        if (QDateTime::currentMSecsSinceEpoch() - waitingSince_ > timeoutMs_)
            Abort(QStringLiteral("timed out waiting for step %1: ").arg(next_ + 1) + step.what + QStringLiteral(" (windows: ") +
                  VisibleWindows().join(", ") + QLatin1Char(')'));
        return;
    }
    ++next_;
    waitingSince_ = QDateTime::currentMSecsSinceEpoch();
    // From a timer of its own: a modal dialog opened by the action runs its loop there, and the
    // poll timer goes on inside it.
    Action act = step.act;
    const QString what = step.what;
    ++actionsDue_;
    QTimer::singleShot(0, this, [this, act, what] {
        --actionsDue_;
        actingLevels_.push_back(QThread::currentThread()->loopLevel());
        try {
            if (act) act();
        } catch (const std::exception& e) {
            Abort(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        actingLevels_.pop_back();
    });
}

void ProgramDriver::Abort(const QString& why) {
    failures_ << why;
    // A message left open is answered "closed" by the next tick; its text is the failure to read.
    if (FMess && FMess->isVisible())
        failures_ << QStringLiteral("a message left open: \"") + FMess->Memo1->toPlainText() + QLatin1Char('"');
    aborted_ = true;
}

QWidget* ProgramDriver::TopWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return QApplication::activeWindow();
}

QStringList ProgramDriver::VisibleWindows() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            QString entry = w->objectName() + " (" + QString::fromLatin1(w->metaObject()->className()) + ")";
            if (w == FMess) entry += ": \"" + FMess->Memo1->toPlainText() + "\"";
            out << entry;
        }
    return out;
}

void ProgramDriver::Type(QWidget& window, const QString& field, const QString& text) {
    auto* edit = window.findChild<QLineEdit*>(field);
    if (!edit || !edit->isVisible() || !edit->isEnabled()) {
        ADD_FAILURE() << "no usable field " << field.toStdString() << " in " << window.objectName().toStdString();
        return;
    }
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void ProgramDriver::ChooseFile(QWidget& dialog, const QString& path) {
    // In the file's own folder the name alone names it. A whole path typed elsewhere is not safe:
    // while the name field lacks the keyboard focus (its window not yet activated), the dialog
    // replaces the field's text by the bare name of the file its list selects, which then counts
    // from the folder shown and is not found there.
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    const QFileInfo info(path);
    if (files) files->setDirectory(info.absolutePath());
    Type(dialog, QStringLiteral("fileNameEdit"), files ? info.fileName() : path);
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) return;
    if (QCompleter* completer = edit->completer(); completer && completer->popup() && completer->popup()->isVisible())
        completer->popup()->hide();
    const QPointer<QWidget> open(&dialog);
    QTest::keyClick(edit, Qt::Key_Return);
    if (open && open->isVisible())
        ADD_FAILURE() << "the file dialog " << dialog.objectName().toStdString() << " did not take "
                      << path.toStdString() << " (name field: " << edit->text().toStdString()
                      << ", folder: " << (files ? files->directory().absolutePath().toStdString() : std::string("?")) << ")";
}

bool ProgramDriver::Click(QWidget& window, const QString& button) {
    auto* b = window.findChild<QAbstractButton*>(button);
    if (!b || !b->isVisible() || !b->isEnabled()) {
        ADD_FAILURE() << "no usable button " << button.toStdString() << " in " << window.objectName().toStdString();
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

bool ProgramDriver::ClickMenu(QToolButton* button, QMenu* menu, const QString& item) {
    if (!button || !button->isVisible()) {
        ADD_FAILURE() << "title-bar button not shown";
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QAction* action = menu->findChild<QAction*>(item);
    if (!menu->isVisible() || !action || !action->isVisible() || !action->isEnabled()) {
        ADD_FAILURE() << "menu item " << item.toStdString() << " not offered";
        menu->hide();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

}  // namespace programtest
