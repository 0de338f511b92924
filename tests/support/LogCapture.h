// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The program's diagnostic lines, caught instead of printed from Listen on,
// from any thread: "brindolia.sound: sound module ... refused: ...". Rules
// stay as the environment left them (nothing from brindolia.* by default)
// until TurnOn. Keep it for the whole test program (Qt Test installs its own
// handler when it starts: listen from initTestCase), since threads the
// program leaves running may still write.
class LogCapture {
public:
    LogCapture() = default;
    ~LogCapture()
    {
        if (Current() == this) {
            qInstallMessageHandler(previous_);
            Current() = nullptr;
        }
        QLoggingCategory::setFilterRules(QString());
    }

    void Listen()
    {
        Current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::Handle);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Every brindolia category on, as a person looking for a fault turns them on.
    static void TurnOn() { QLoggingCategory::setFilterRules(QStringLiteral("brindolia.*=true")); }

    QStringList Lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    // The lines of the program's own categories.
    QStringList Program() const
    {
        QStringList found;
        for (const QString &line : Lines())
            if (line.startsWith(QLatin1String("brindolia.")))
                found << line;
        return found;
    }
    // The lines of one category that hold every word given.
    QStringList Matching(const QString &category, const QStringList &words) const
    {
        QStringList found;
        for (const QString &line : Lines()) {
            if (!line.startsWith(category + QStringLiteral(": ")))
                continue;
            bool all = true;
            for (const QString &word : words)
                all = all && line.contains(word);
            if (all)
                found << line;
        }
        return found;
    }
    // Whether line reads as pattern, where each * stands for any text.
    static bool Reads(const QString &line, const QString &pattern)
    {
        const QStringList pieces = pattern.split(QLatin1Char('*'));
        qsizetype at = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const QString &piece = pieces[i];
            if (i == 0) {
                if (!line.startsWith(piece))
                    return false;
                at = piece.size();
            } else if (i == pieces.size() - 1) {
                return line.size() - piece.size() >= at && line.endsWith(piece);
            } else {
                at = line.indexOf(piece, at);
                if (at < 0)
                    return false;
                at += piece.size();
            }
        }
        return at == line.size();
    }

    void Clear()
    {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

private:
    static LogCapture *&Current()
    {
        static LogCapture *current = nullptr;
        return current;
    }

    static void Handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        LogCapture *self = Current();
        if (self == nullptr)
            return;
        QMutexLocker lock(&self->mutex_);
        self->lines_ << QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ")
                            + message;
    }

    mutable QMutex mutex_;
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};
