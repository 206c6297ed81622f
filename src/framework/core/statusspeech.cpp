/*
 * Picks the texts to announce; whatever is heard is recorded with its time and drops the held
 * count. With different counts at 0, 1000 and 3000 ms, the first is heard, the second held, and
 * the third heard in its place.
 */
#include "framework/core/statusspeech.h"

namespace fw {

bool StatusSpeech::pacePassed(qint64 nowMs) const {
    // A clock set back counts as a pace passed rather than as silence.
    return !when_ || nowMs - *when_ >= PaceMs || nowMs < *when_;
}

QStringList StatusSpeech::hear(QStringList texts, Change kind, qint64 nowMs) {
    heard_ = texts.back();
    when_ = nowMs;
    counting_ = kind == Change::Progress;
    held_.clear();
    return texts;
}

QStringList StatusSpeech::changed(const QString& text, Change kind, qint64 nowMs) {
    if (text.isEmpty())
        return {};
    if (kind == Change::Progress) {
        if (!counting_ || (pacePassed(nowMs) && text != heard_))
            return hear({text}, kind, nowMs);
        if (text != heard_)
            held_ = text;
        return {};
    }
    // Tested before the repeat check, so a closing text equal to the one last heard is still told
    // after a held count.
    if (!held_.isEmpty())
        return hear({held_, text}, kind, nowMs);
    if (text == heard_ && !pacePassed(nowMs))
        return {};
    return hear({text}, kind, nowMs);
}

} // namespace fw
