/*
 * Plays named wave files through Qt Multimedia sound effects, with one cached voice per resolved
 * file. PlaySound stops the voice it last started. ResolveSoundFile then turns the program's name
 * into a file under the working folder, matching each path part without regard to case. VoiceFor
 * reuses the cached voice unless it reports itself stuck, and otherwise makes one through the
 * factory. CurrentWaveOutput returns the output SetWaveOutput installed, or else a desktop output
 * made once that preloads the suoni folder.
 */
#include "platform/WaveOutput.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace Platform {
namespace {

WaveOutput *installed = nullptr;

// A sound still loading after this long is taken to be stuck.
constexpr qint64 LoadLimitMs = 2000;

class SoundEffectVoice : public WaveVoice {
public:
    SoundEffectVoice(const QString &file, int generation)
    {
        QUrl url = QUrl::fromLocalFile(file);
        // A fresh name keeps a replacement clear of a stuck cached load.
        if (generation > 0)
            url.setQuery(QStringLiteral("v=%1").arg(generation));
        effect_.setSource(url);
        loading_.start();
    }

    void Play() override
    {
        // Stopping first makes a sound already playing start again from its beginning.
        effect_.stop();
        effect_.play();
    }

    void Stop() override { effect_.stop(); }

    bool Stuck() const override
    {
        const QSoundEffect::Status status = effect_.status();
        // An error, or a load still running two seconds after construction, counts as stuck, so
        // VoiceFor replaces the voice.
        return status == QSoundEffect::Error
               || (status == QSoundEffect::Loading && loading_.elapsed() > LoadLimitMs);
    }

private:
    QSoundEffect effect_;
    QElapsedTimer loading_;
};

bool HaveAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

QString MatchEntry(const QDir &dir, const QString &name)
{
    // An exact name wins; otherwise the first entry equal without regard to case, so FLOP.wav
    // finds flop.wav. An empty result means no match.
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
    // Backslashes become slashes, so suoni\FLOP.wav splits into suoni and FLOP.wav.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return {};
    QString exact = QDir::isAbsolutePath(name) ? name : QDir(folder).filePath(name);
    if (QFileInfo(exact).isFile())
        return QDir::cleanPath(exact);

    // Taken only when the exact path is no file: the path is walked part by part from the root or
    // the folder.
    QDir dir(QDir::isAbsolutePath(name) ? QStringLiteral("/") : folder);
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("."))
            continue;
        // Dot-dot goes to cd unchanged, while a lone dot is skipped above.
        const QString entry = parts[i] == QLatin1String("..") ? parts[i] : MatchEntry(dir, parts[i]);
        if (entry.isEmpty())
            return {};
        if (i + 1 == parts.size()) {
            const QString file = dir.filePath(entry);
            // The last part must be a file; a folder there gives an empty result.
            return QFileInfo(file).isFile() ? QDir::cleanPath(file) : QString();
        }
        if (!dir.cd(entry))
            return {};
    }
    return {};
}

DesktopWaveOutput::DesktopWaveOutput(VoiceFactory factory) : factory_(std::move(factory))
{
    if (!factory_) {
        // generation counts this factory's voices, so each voice after the first loads under a
        // fresh query name.
        factory_ = [generation = 0](const QString &file) mutable -> std::unique_ptr<WaveVoice> {
            // With no sound server Qt reports no output and an effect would
            // never leave its loading state: stay silent instead.
            if (!HaveAudioOutput())
                return nullptr;
            return std::make_unique<SoundEffectVoice>(file, generation++);
        };
    }
}

DesktopWaveOutput::~DesktopWaveOutput() = default;

WaveVoice *DesktopWaveOutput::VoiceFor(const QString &file)
{
    auto it = voices_.find(file);
    if (it != voices_.end() && it->second && !it->second->Stuck())
        return it->second.get();
    // The stuck voice is about to be replaced. If it is the one playing, current_ is cleared so
    // PlaySound never stops a destroyed voice.
    if (it != voices_.end() && current_ == it->second.get())
        current_ = nullptr;
    std::unique_ptr<WaveVoice> voice = factory_(file);
    WaveVoice *raw = voice.get();
    // A null voice is not stored, so any old entry stays and the next call asks the factory again.
    if (raw != nullptr)
        voices_[file] = std::move(voice);
    return raw;
}

void DesktopWaveOutput::Preload(const QString &folder)
{
    QDir dir(folder);
    const QString entry = MatchEntry(dir, QStringLiteral("suoni"));
    if (entry.isEmpty() || !dir.cd(entry))
        return;
    // Each .wav file, in any case, gets its voice ahead of time, so its load can finish before it
    // is first played.
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &name : names) {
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
    if (file.isEmpty())
        return false; // no default sound: a missing effect is simply not heard
    WaveVoice *voice = VoiceFor(file);
    if (voice == nullptr)
        return false;
    voice->Play();
    current_ = voice;
    return true;
}

} // namespace Platform
