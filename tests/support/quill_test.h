// Test entry points: every test program runs in a fresh home with its own XDG folders.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Points HOME and the XDG folders at a fresh temporary folder for the life of the program,
// so no test reads or writes the developer's own settings, data or instance socket.
class TTestHome
{
public:
    TTestHome()
    {
        FDir.setAutoRemove(true);
        // A test that starts itself again for a role of its own shares the first run's home.
        if (qEnvironmentVariableIsSet("QUILL_TEST_SHARED_HOME"))
            return;
        const QString root = FDir.path();
        const char* vars[][2] = {{"HOME", "home"},
                                 {"XDG_CONFIG_HOME", "home/.config"},
                                 {"XDG_DATA_HOME", "home/.local/share"},
                                 {"XDG_CACHE_HOME", "home/.cache"},
                                 {"XDG_RUNTIME_DIR", "run"}};
        for (const auto& v : vars) {
            const QString path = root + QLatin1Char('/') + QLatin1String(v[1]);
            QDir().mkpath(path);
            qputenv(v[0], QFile::encodeName(path));
        }
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};

#define QUILL_TEST_MAIN_IMPL(AppClass, TestObject)                                                  \
    int main(int argc, char** argv)                                                                 \
    {                                                                                               \
        TTestHome home;                                                                             \
        AppClass app(argc, argv);                                                                   \
        TestObject tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                  \
        return QTest::qExec(&tc, argc, argv);                                                       \
    }

// A test of an engine: QtCore only.
#define QUILL_CORE_TEST_MAIN(TestObject) QUILL_TEST_MAIN_IMPL(QCoreApplication, TestObject)
