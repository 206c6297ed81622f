#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fw {

// Which of a status line's changes a screen reader is told, and when. A
// change is heard at once, but a line that counts its way through work
// (progress) is heard at its first count, then no oftener than once a pace:
// a count in between is held, and heard before the next change that is
// heard at once, so that where the work stopped is told before its end.
// The same text again is heard again only once a pace has passed: a
// confirmation, not an echo of one call after another.
class StatusSpeech {
public:
    static constexpr qint64 PaceMs = 3000;
    enum class Change { Plain, Progress };

    // The texts to be heard now, in their order, for the line's change to
    // text at nowMs (milliseconds on the program's clock). An empty text is
    // nothing to hear.
    QStringList changed(const QString& text, Change kind, qint64 nowMs);

private:
    bool pacePassed(qint64 nowMs) const;
    QStringList hear(QStringList texts, Change kind, qint64 nowMs);

    QString heard_;              // the text last heard
    std::optional<qint64> when_; // when it was heard
    bool counting_ = false;      // whether it was a count
    QString held_;               // a count shown but not heard yet
};

} // namespace fw
