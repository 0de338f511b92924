// SPDX-License-Identifier: GPL-3.0-or-later
// Which windowing platform the program asks for, from the session's
// environment: X11 through XWayland in a Wayland session that offers it,
// and always the platform the user named.
#include "app/Application.h"

#include <QTest>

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
};

QTEST_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
