// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/WaveOutput.h"

#include "platform/files/FileSearch.h"
#include "platform/sound/SoundLog.h"
#include "platform/sound/SoundServerModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Platform {
namespace {

// An output a test has installed; while it is null, the desktop output is used.
WaveOutput *installed = nullptr;

// The exact name when it exists, otherwise the first entry that matches it ignoring case, in the
// listing's order; empty when none does. Hidden entries are listed so that names starting with a
// dot can match.
QString MatchEntry(const QDir &dir, const QString &name)
{
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

WaveOutput &CurrentWaveOutput()
{
    if (installed != nullptr)
        return *installed;
    // Kept to the end; sounds still playing then are left to the sound server.
    static DesktopWaveOutput *desktop = [] {
        auto *output = new DesktopWaveOutput;
        // The first use preloads the "suoni" folder of the current directory.
        output->Preload(QDir::currentPath());
        return output;
    }();
    return *desktop;
}

void SetWaveOutput(WaveOutput *output)
{
    installed = output;
}

QString ResolveSoundFile(const QByteArray &soundName, const QString &folder)
{
    QString name = QString::fromLocal8Bit(soundName);
    // "suoni\FLOP.wav" becomes "suoni/FLOP.wav".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return {};
    QString exact = QDir::isAbsolutePath(name) ? name : QDir(folder).filePath(name);
    // The exact path is tried first; the case-blind walk runs only when it is missing.
    if (FileFound(exact))
        return QDir::cleanPath(exact);

    // An absolute name is walked from the root, a relative one from folder.
    QDir dir(QDir::isAbsolutePath(name) ? QStringLiteral("/") : folder);
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("."))
            continue;
        // ".." is not matched against the listing but handed to cd, which climbs to the parent.
        const QString entry = parts[i] == QLatin1String("..") ? parts[i] : MatchEntry(dir, parts[i]);
        if (entry.isEmpty())
            return {};
        // Only the last part is the file; every part before it must be a folder that cd can enter.
        if (i + 1 == parts.size()) {
            const QString file = dir.filePath(entry);
            return FileFound(file) ? QDir::cleanPath(file) : QString();
        }
        if (!dir.cd(entry))
            return {};
    }
    // Reached only when every part was ".", as in "./", which names no file.
    return {};
}

DesktopWaveOutput::VoiceFactory SoundEffectVoices(const QString &moduleFile)
{
    // The module is loaded with the first voice; Load remembers each outcome, so a missing module
    // is tried once.
    return [moduleFile](const QString &file) -> std::unique_ptr<WaveVoice> {
        // Without the module, whose one line tells it, no sound is heard.
        const SoundServerModule *module = SoundServerModule::Load(moduleFile);
        if (module == nullptr)
            return nullptr;
        return std::unique_ptr<WaveVoice>(module->newVoice(file));
    };
}

DesktopWaveOutput::DesktopWaveOutput(VoiceFactory factory) : factory_(std::move(factory))
{
    // With no factory given, the voices come from the module beside the program.
    if (!factory_)
        factory_ = SoundEffectVoices(SoundServerModule::DefaultFile());
}

DesktopWaveOutput::~DesktopWaveOutput() = default;

WaveVoice *DesktopWaveOutput::VoiceFor(const QString &file)
{
    const auto it = voices_.find(file);
    // A null voice is not stored, so a file that could not be read is read again at its next use.
    if (it != voices_.end())
        return it->second.get();
    std::unique_ptr<WaveVoice> voice = factory_(file);
    WaveVoice *raw = voice.get();
    if (raw != nullptr)
        voices_[file] = std::move(voice);
    return raw;
}

void DesktopWaveOutput::Preload(const QString &folder)
{
    QDir dir(folder);
    // The "suoni" folder is matched ignoring case.
    const QString entry = MatchEntry(dir, QStringLiteral("suoni"));
    if (entry.isEmpty() || !dir.cd(entry))
        return;
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &name : names) {
        // Stored under a cleaned path, the same form ResolveSoundFile returns, so PlaySound finds
        // these voices.
        if (name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
            VoiceFor(QDir::cleanPath(dir.filePath(name)));
    }
}

bool DesktopWaveOutput::PlaySound(const QByteArray &soundName, unsigned)
{
    // Whatever is heard now stops, even when the new sound cannot play.
    if (current_ != nullptr) {
        current_->Stop();
        current_ = nullptr;
    }
    const QString file = ResolveSoundFile(soundName, QDir::currentPath());
    if (file.isEmpty()) {
        // No default sound: a missing effect is simply not heard, and said
        // once, not at every press.
        const QString wanted = QDir::cleanPath(
            QDir::current().filePath(QString::fromLocal8Bit(soundName).replace(QLatin1Char('\\'), QLatin1Char('/'))));
        // Recorded only while warnings are enabled, so turning them on later still tells each
        // missing file once.
        if (SoundLog().isWarningEnabled() && !missingTold_.contains(wanted)) {
            missingTold_.insert(wanted);
            qCWarning(SoundLog, "sound effect \"%s\" not found", qUtf8Printable(wanted));
        }
        return false;
    }
    WaveVoice *voice = VoiceFor(file);
    if (voice == nullptr)
        return false;
    voice->Play();
    // Remembered so that the next PlaySound stops this sound first.
    current_ = voice;
    return true;
}

} // namespace Platform
