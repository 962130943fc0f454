#include "platform/ui/text_lines.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

const QString& ClosingMarks() {
    static const QString marks =
        QStringLiteral(",.;:?!)]}%") + QString::fromUtf8("，。、；：？！）」』】》〉〕”’…");
    return marks;
}

const QString& OpeningMarks() {
    static const QString marks = QStringLiteral("([{") + QString::fromUtf8("（「『【《〈〔“‘");
    return marks;
}

bool IsClosing(QChar c) {
    return ClosingMarks().contains(c);
}

bool IsOpening(QChar c) {
    return OpeningMarks().contains(c);
}

bool IsHan(QChar c) {
    return c.script() == QChar::Script_Han;
}

bool IsAsciiAlnum(QChar c) {
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

// Whether a line may end after position i of the paragraph, path or no path.
bool BreakAfter(const QString& text, qsizetype i) {
    if (i + 1 >= text.size())
        return true;
    const QChar c = text[i];
    const QChar next = text[i + 1];
    if (IsClosing(next) || next.isSpace())
        return false;
    if (c.isSpace() || (c == QLatin1Char('/') && next != c))
        return true;
    if (IsOpening(c))
        return false;
    if (IsClosing(c)) {
        const QChar previous = i > 0 ? text[i - 1] : QChar();
        // A dot in front of a file name's ending or inside a name, a colon inside a time or an address, a
        // comma inside a number.
        const bool joins = c == QLatin1Char(',')   ? previous.isDigit() && next.isDigit()
                           : c == QLatin1Char('.') ? IsAsciiAlnum(next) && !previous.isSpace()
                           : c == QLatin1Char(':') ? IsAsciiAlnum(previous) && IsAsciiAlnum(next)
                                                   : false;
        return !joins;
    }
    return IsOpening(next) && IsHan(c);
}

// A character of a path's first folder name that a slash follows ("Temp/", "http://").
bool IsPathWordChar(QChar c) {
    return IsAsciiAlnum(c) || QStringLiteral("._-~:").contains(c);
}

// The quote that closes a path which the given character opens; none when it opens no path.
QChar ClosingQuote(QChar c) {
    switch (c.unicode()) {
    case '"':
    case '\'':
        return c;
    case 0x201C: // “
        return QChar(0x201D);
    case 0x2018: // ‘
        return QChar(0x2019);
    case 0x300C: // 「
        return QChar(0x300D);
    case 0x300E: // 『
        return QChar(0x300F);
    default:
        return QChar();
    }
}

// Where the ending of the file name that begins at position begin of an unquoted path is: its dot in front
// of letters or digits, looked for up to a blank in front of other characters (a file name may hold blanks,
// as in "名单 (2).csv"); begin when there is none.
qsizetype FileNameEnding(const QString& text, qsizetype begin) {
    for (qsizetype i = begin; i + 1 < text.size(); ++i) {
        if (text[i].isSpace() && !IsAsciiAlnum(text[i + 1]) && text[i + 1] != QLatin1Char('('))
            break;
        if (text[i] == QLatin1Char('.') && IsAsciiAlnum(text[i + 1]))
            return i;
    }
    return begin;
}

// Where each line of a paragraph may end (after[i]: after position i), and the groups of positions that
// hold a path with what joins it: a path stays whole on its line, and only where it is longer than a line
// does it break, after a "/". A path begins with its first "/" (or the folder name that this follows).
// Between quotes it runs to the closing quote, spaces and punctuation included; without quotes its folders
// run to the last "/" of its word, and its file name to the first place where a line may end after the
// name's ending (FileNameEnding).
struct Breaks {
    std::vector<bool> after;
    std::vector<std::pair<qsizetype, qsizetype>> groups; // first and last position of each
};

Breaks FindBreaks(const QString& text) {
    Breaks breaks;
    breaks.after.resize(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        breaks.after[static_cast<std::size_t>(i)] = BreakAfter(text, i);
    const auto firstBreakFrom = [&](qsizetype i) {
        while (i + 1 < text.size() && !breaks.after[static_cast<std::size_t>(i)])
            ++i;
        return i;
    };
    qsizetype i = 0;
    while ((i = text.indexOf(QLatin1Char('/'), i)) >= 0) {
        qsizetype begin = i;
        while (begin > 0 && IsPathWordChar(text[begin - 1]))
            --begin;
        // A colon ends the words in front of a path ("示例:2026/12/13"); it never begins one.
        while (begin < i && text[begin] == QLatin1Char(':'))
            ++begin;
        const QChar quote = begin > 0 ? ClosingQuote(text[begin - 1]) : QChar();
        const qsizetype closing = quote.isNull() ? -1 : text.indexOf(quote, i + 1);
        qsizetype folders = 0; // the folder part ends before this position
        if (closing >= 0) {
            folders = closing;
        } else {
            qsizetype end = i;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            folders = text.lastIndexOf(QLatin1Char('/'), end - 1) + 1;
            // One slash outside quotes ("男/女", "1/2") is no path.
            if (folders == i + 1) {
                ++i;
                continue;
            }
        }
        // Chinese text in front of a path may end a line, as in front of an opening bracket.
        if (begin > 0 && IsHan(text[begin - 1]))
            breaks.after[static_cast<std::size_t>(begin - 1)] = true;
        for (qsizetype k = begin; k < folders; ++k) {
            const bool slash = text[k] == QLatin1Char('/');
            const bool doubled = k + 1 < text.size() && text[k + 1] == QLatin1Char('/');
            breaks.after[static_cast<std::size_t>(k)] = slash && !doubled && (closing < 0 || k + 1 < closing);
        }
        qsizetype name = closing >= 0 ? closing : FileNameEnding(text, folders);
        const qsizetype last = firstBreakFrom(std::min(name, text.size() - 1));
        // The file name of an unquoted path stays whole up to where its line may end after the ending.
        for (qsizetype k = folders; k < last; ++k)
            breaks.after[static_cast<std::size_t>(k)] = false;
        breaks.groups.emplace_back(begin, last);
        i = last + 1;
    }
    return breaks;
}

// The parts of a paragraph (see LineParts), in units that a line holds whole where it can: a part, or the
// parts of a path.
QList<QStringList> LineUnits(const QString& paragraph) {
    const Breaks breaks = FindBreaks(paragraph);
    QList<QStringList> units;
    std::size_t group = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        if (!breaks.after[static_cast<std::size_t>(i)])
            continue;
        const QString part = paragraph.mid(start, i + 1 - start);
        while (group < breaks.groups.size() && breaks.groups[group].second < start)
            ++group;
        const bool inGroup = group < breaks.groups.size() && breaks.groups[group].first <= i;
        const bool continues = inGroup && start > breaks.groups[group].first && !units.isEmpty();
        if (continues)
            units.back() << part;
        else
            units << QStringList{part};
        start = i + 1;
    }
    return units;
}

int Width(const QFontMetrics& metrics, const QString& text) {
    return metrics.horizontalAdvance(text);
}

QString TrimEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

QStringList Paragraphs(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    return plain.split(QLatin1Char('\n'));
}

} // namespace

QStringList LineParts(const QString& paragraph) {
    QStringList parts;
    for (const QStringList& unit : LineUnits(paragraph))
        parts << unit;
    return parts;
}

int LinesWidth(const QStringList& texts, const QFontMetrics& metrics, int preferred) {
    int widestPart = 0;
    int widestLine = 0;
    for (const QString& text : texts)
        for (const QString& paragraph : Paragraphs(text)) {
            widestLine = std::max(widestLine, Width(metrics, TrimEnd(paragraph)));
            for (const QString& part : LineParts(paragraph))
                widestPart = std::max(widestPart, Width(metrics, TrimEnd(part)));
        }
    return std::max(widestPart, std::min(widestLine, preferred));
}

QString BreakLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : Paragraphs(text)) {
        QString line;
        const auto add = [&](const QString& piece) {
            const QString longer = line + piece;
            if (!line.isEmpty() && Width(metrics, TrimEnd(longer)) > width) {
                lines << TrimEnd(line);
                line = piece;
            } else {
                line = longer;
            }
        };
        for (const QStringList& unit : LineUnits(paragraph)) {
            const QString whole = unit.join(QString());
            // A path longer than a line breaks after its slashes; any other unit goes on one line.
            if (unit.size() > 1 && Width(metrics, TrimEnd(whole)) > width) {
                for (const QString& part : unit)
                    add(part);
            } else {
                add(whole);
            }
        }
        lines << TrimEnd(line);
    }
    return lines.join(QLatin1Char('\n'));
}

int PreferredLineWidth(const QFontMetrics& metrics) {
    return 30 * Width(metrics, QString(QChar(0x56FD)));
}

void BreakLabelLines(const QList<QLabel*>& labels) {
    if (labels.isEmpty())
        return;
    const QFontMetrics metrics = labels.front()->fontMetrics();
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text();
    const int width = LinesWidth(texts, metrics, PreferredLineWidth(metrics));
    for (QLabel* label : labels) {
        label->setWordWrap(false);
        label->setText(BreakLines(label->text(), metrics, width));
    }
}

} // namespace platform
