#pragma once
// Display texts broken into lines where Chinese text may break.

#include <QList>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QLabel;

namespace platform {

// A paragraph cut where a line may end: after a space, after punctuation that closes a phrase or a bracket,
// after a slash (paths) and in front of an opening bracket that follows Chinese text; never inside a run of
// Chinese characters or a word of letters or digits (a name such as "Veldris.Net", a file name such as
// "名单.csv" or a number such as "1.059" included), and never in front of closing punctuation. Inside a
// path (between quotes, or up to the first place where a line may end after its file name) only after a
// slash. Joined, the parts give the paragraph.
QStringList LineParts(const QString& paragraph);

// The width to lay the texts out in: as wide as the widest text on one line, up to preferred, and never
// narrower than the widest part of any of them.
int LinesWidth(const QStringList& texts, const QFontMetrics& metrics, int preferred);

// The text in lines no wider than width, broken only between parts (a part wider than width has a line of
// its own); a path goes whole onto one line, and only a path wider than width breaks between its parts.
// The line ends of the text stay, spaces at the end of a line go.
QString BreakLines(const QString& text, const QFontMetrics& metrics, int width);

// The preferred width of a line of running text: about 30 Chinese characters.
int PreferredLineWidth(const QFontMetrics& metrics);

// Sets each label's text broken into lines of one common width (LinesWidth with PreferredLineWidth, in the
// labels' font). The labels no longer wrap on their own: a layout gives each the room for its lines.
void BreakLabelLines(const QList<QLabel*>& labels);

} // namespace platform
