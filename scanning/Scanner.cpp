// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/Scanner.h"

#include "platform/sound/WaveSound.h"
#include "scanning/HighlightOverlay.h"
#include "scanning/ScanVoice.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

namespace {

QPointer<Scanner> instance;

const QString Started = QStringLiteral("Scansione avviata: tieni premuto per fermarla");
const QString Stopped = QStringLiteral("Scansione fermata");

// A message box's buttons, the default first, then the rest as they stand
// from the left.
ScanItems MessageBoxTop(QMessageBox *box)
{
    QList<QAbstractButton *> buttons = box->buttons();
    std::stable_sort(buttons.begin(), buttons.end(), [box](QAbstractButton *a, QAbstractButton *b) {
        const bool aDefault = a == box->defaultButton(), bDefault = b == box->defaultButton();
        if (aDefault != bDefault)
            return aDefault;
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    ScanItems items;
    for (QAbstractButton *button : buttons) {
        if (!button->isVisible())
            continue;
        QString name = button->text();
        name.remove(QLatin1Char('&'));
        items.push_back(ScanItem::Click(name, button));
    }
    return items;
}

} // namespace

Scanner &Scanner::Get()
{
    if (!instance)
        instance = new Scanner(QCoreApplication::instance());
    return *instance;
}

Scanner::Scanner(QObject *parent) : QObject(parent)
{
    Build(ScanClock::System());
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, &Scanner::OnFocusWindowChanged);
}

void Scanner::Build(ScanClock &clock)
{
    if (engine_)
        Stop();
    engine_ = std::make_unique<ScanEngine>(clock, [this] { return CurrentTop(); });
    connect(engine_.get(), &ScanEngine::Highlighted, this, &Scanner::OnHighlighted);
    connect(engine_.get(), &ScanEngine::Cleared, this, &Scanner::OnCleared);
    filter_.reset(); // one filter at a time on the application
    filter_ = std::make_unique<SwitchFilter>(clock, QCoreApplication::instance());
    connect(filter_.get(), &SwitchFilter::Held, this, &Scanner::Toggle);
    connect(filter_.get(), &SwitchFilter::Pressed, engine_.get(), &ScanEngine::Freeze);
    connect(filter_.get(), &SwitchFilter::Tapped, engine_.get(), &ScanEngine::Select);
    connect(filter_.get(), &SwitchFilter::StopAsked, this, &Scanner::Stop);
    connect(filter_.get(), &SwitchFilter::FasterAsked, this, [this] { ChangePace(true); });
    connect(filter_.get(), &SwitchFilter::SlowerAsked, this, [this] { ChangePace(false); });
}

void Scanner::SetClock(ScanClock *clock)
{
    Build(clock ? *clock : ScanClock::System());
}

void Scanner::SetTop(QWidget *window, std::function<ScanItems()> top)
{
    std::erase_if(tops_, [window](const Top &t) { return !t.window || t.window == window; });
    tops_.push_back(Top{window, std::move(top)});
}

ScanItems Scanner::TopOf(QWidget *window) const
{
    if (!window)
        return {};
    for (const Top &top : tops_)
        if (top.window == window)
            return top.items();
    if (auto *box = qobject_cast<QMessageBox *>(window))
        return MessageBoxTop(box);
    return {};
}

QWidget *Scanner::CurrentWindow() const
{
    // A question waiting for its answer comes before everything.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    const auto known = [this](const QWidget *w) {
        return w && w->isVisible()
               && std::any_of(tops_.begin(), tops_.end(), [w](const Top &t) { return t.window == w; });
    };
    if (QWidget *active = QApplication::activeWindow(); known(active))
        return active;
    // No window of the program's has the focus (the desktop has not given
    // it yet): the newest window showing.
    for (auto it = tops_.rbegin(); it != tops_.rend(); ++it)
        if (known(it->window))
            return it->window;
    return nullptr;
}

ScanItems Scanner::CurrentTop()
{
    scanned_ = CurrentWindow();
    return TopOf(scanned_);
}

void Scanner::Start()
{
    if (engine_->IsRunning())
        return;
    filter_->SetScanning(true);
    sndPlaySound(StartSound, SND_ASYNC);
    starting_ = true;
    engine_->Start();
    if (starting_) // nothing to highlight yet
        Say(Started);
    starting_ = false;
}

void Scanner::Stop()
{
    filter_->SetScanning(false);
    if (!engine_->IsRunning())
        return;
    engine_->Stop();
    sndPlaySound(StopSound, SND_ASYNC);
    Say(Stopped);
}

void Scanner::Toggle()
{
    if (engine_->IsRunning())
        Stop();
    else
        Start();
}

void Scanner::ChangePace(bool faster)
{
    if (faster)
        engine_->Faster();
    else
        engine_->Slower();
    // Said at the ends too, so that a parent hears it goes no further.
    Say(PaceSentence(engine_->Step()));
}

QString Scanner::PaceSentence(ScanClock::Duration step)
{
    if (step == std::chrono::seconds(1))
        return QStringLiteral("Un passo ogni secondo");
    const double seconds = static_cast<double>(step.count()) / 1000.0;
    return QStringLiteral("Un passo ogni %1 secondi").arg(QLocale(QLocale::Italian).toString(seconds, 'g', 3));
}

void Scanner::OnHighlighted(const ScanItem &item)
{
    // The window went while its items were scanned: its top is gone too.
    if (!scanned_ || !scanned_->isVisible()) {
        OnCleared();
        engine_->Restart();
        return;
    }
    OnCleared();
    shown_ = item.target;
    Show(shown_, true);
    if (starting_) {
        // The start's own sound instead of the step's, and one sentence.
        starting_ = false;
        Say(Started + QStringLiteral(". ") + item.name);
        return;
    }
    sndPlaySound(StepSound, SND_ASYNC);
    Say(item.name);
}

void Scanner::OnCleared()
{
    Show(std::exchange(shown_, ScanTarget{}), false);
}

void Scanner::Show(const ScanTarget &target, bool shown)
{
    if (target.drawn)
        target.drawn(shown);
    if (!target.widget)
        return;
    if (!shown) {
        if (HighlightOverlay *overlay = HighlightOverlay::Of(target.widget->window(), false))
            overlay->Frame(QRect());
        return;
    }
    // After the drawn part, which the frame's edges are chosen against.
    HighlightOverlay::Of(target.widget->window())
        ->Frame(HighlightOverlay::ShownRect(target.widget, target.rect),
                target.within ? HighlightOverlay::ShownRect(target.within, target.withinRect) : QRect());
}

void Scanner::OnFocusWindowChanged(QWindow *)
{
    // Scanning begins again at the top of the window that came, unless it
    // is about to anyway (just after a selection).
    if (!engine_->IsRunning() || !engine_->Current())
        return;
    if (QWidget *window = CurrentWindow(); window && window != scanned_)
        engine_->Restart();
}

void Scanner::Say(const QString &sentence)
{
    QWidget *window = scanned_ ? scanned_.data() : QApplication::activeWindow();
    ScanVoice::Say(window, sentence);
}
