// SPDX-License-Identifier: GPL-3.0-or-later
// Which windowing platform the program asks for, from the session's
// environment: X11 through XWayland in a Wayland session that offers it,
// and always the platform the user named.
#include "app/Application.h"
#include "support/SilentServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QByteArray Unset = "<unset>";

void SetOrUnset(const char *name, const QByteArray &value)
{
    if (value == Unset)
        qunsetenv(name);
    else
        qputenv(name, value);
}

QByteArray Read(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : Unset;
}

} // namespace

class TestPlatformChoice : public QObject {
    Q_OBJECT

    QByteArray saved_[3];
    static constexpr const char *Names[3] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};

private slots:
    void init()
    {
        for (int i = 0; i < 3; ++i)
            saved_[i] = Read(Names[i]);
    }

    void cleanup()
    {
        for (int i = 0; i < 3; ++i)
            SetOrUnset(Names[i], saved_[i]);
    }

    void choice_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("wayland session with xwayland") << Unset << QByteArray("wayland-0") << QByteArray(":1")
                                                       << QByteArray("xcb;wayland");
        QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":1")
                                            << QByteArray("wayland");
        QTest::newRow("empty choice counts as none") << QByteArray() << QByteArray("wayland-0") << QByteArray(":1")
                                                     << QByteArray("xcb;wayland");
        QTest::newRow("wayland alone") << Unset << QByteArray("wayland-0") << Unset << Unset;
        QTest::newRow("empty display") << Unset << QByteArray("wayland-0") << QByteArray() << Unset;
        QTest::newRow("x11 session") << Unset << Unset << QByteArray(":0") << Unset;
    }

    void choice()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, expected);
        SetOrUnset("QT_QPA_PLATFORM", chosen);
        SetOrUnset("WAYLAND_DISPLAY", wayland);
        SetOrUnset("DISPLAY", display);
        Application::ChoosePlatform();
        QCOMPARE(Read("QT_QPA_PLATFORM"), expected);
    }

    // The choice is made before Qt reads it: the program started in a
    // Wayland session that offers XWayland knocks at the X server, and at
    // the compositor only when the user asked for Wayland. Both servers
    // here take the connection and never answer, so the program goes no
    // further than its first knock.
    void programKnocksAtTheChosenServer_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("x11");
        QTest::newRow("wayland session with xwayland") << QString() << true;
        QTest::newRow("user chose wayland") << QStringLiteral("wayland") << false;
    }

    void programKnocksAtTheChosenServer()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, x11);
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // An X client looks for display N's server at this abstract name
        // first; a display number no server uses.
        const auto xServer = [](int display) {
            return std::make_unique<SilentServer>(QByteArray("\0/tmp/.X11-unix/X", 17) + QByteArray::number(display));
        };
        int display = 5000 + int(QCoreApplication::applicationPid() % 1000);
        std::unique_ptr<SilentServer> x = xServer(display);
        while (!x->Listening() && display < 6100)
            x = xServer(++display);
        QVERIFY(x->Listening());
        SilentServer compositor(runtime.filePath(QStringLiteral("wayland-0")));
        QVERIFY(compositor.Listening());

        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), runtime.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
        if (!chosen.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), chosen);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(BRINDOLIA_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(x->Contacted() || compositor.Contacted() || program.state() == QProcess::NotRunning,
                                 30000);
        const bool knockedAtX = x->Contacted(), knockedAtCompositor = compositor.Contacted();
        program.kill();
        program.waitForFinished();
        const QByteArray said = program.readAll();
        QVERIFY2(knockedAtX || knockedAtCompositor, said.constData());
        QCOMPARE(knockedAtX, x11);
        QCOMPARE(knockedAtCompositor, !x11);
    }
};

QTEST_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
