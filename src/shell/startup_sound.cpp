#include "shell/startup_sound.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

void PlayStartupSound() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QString player = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    QStringList arguments;
    if (player.isEmpty()) {
        player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
        arguments << QStringLiteral("-q");
    }
    if (player.isEmpty())
        return;
    // The players read a file: the sound is written once into the user's own cache folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString path = QDir(folder).filePath(QStringLiteral("startup.wav"));
    QFile resource(QStringLiteral(":/veldris/startup_142.wav"));
    if (!resource.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = resource.readAll();
    QFile file(path);
    if (file.size() != bytes.size()) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return;
        file.close();
    }
    QProcess process;
    process.setProgram(player);
    process.setArguments(arguments << path);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
}
