// QuillCompare: starts Quillory beside it in compare mode with up to two file names, shows no
// window and does not wait for the editor. The names are made absolute here, where they were
// given; the editor gets none of this program's standard streams, so a shell that reads them is
// not kept waiting until the editor closes.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace {

QString EditorPath(const QString& folder)
{
#ifdef Q_OS_WIN
    return folder + QStringLiteral("Quillory.exe");
#else
    return folder + QStringLiteral("quillory");
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillCompare"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    QString folder = QDir::fromNativeSeparators(QCoreApplication::applicationDirPath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    // Each name is an argument of its own, so spaces and quotes in names need no quoting.
    const QStringList given = app.arguments().mid(1);
    const auto absolute = [](const QString& name) {
        return name.isEmpty() ? name : QDir::cleanPath(QDir::current().absoluteFilePath(name));
    };
    QStringList arguments{QStringLiteral("/C")};
    if (!given.isEmpty())
        arguments << absolute(given.value(0)) << absolute(given.value(1));

    const QString editor = EditorPath(folder);
    QProcess process;
    process.setProgram(editor);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        std::fprintf(stderr, "QuillCompare: could not start %s\n", qPrintable(QDir::toNativeSeparators(editor)));
        return 1;
    }
    return 0;
}
