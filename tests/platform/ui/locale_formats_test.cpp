// Date and time formats of the locale data that Qt prints whole.
#include "platform/ui/locale_formats.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(LocaleFormatsTest, DayPeriodLettersBecomeQtsMarker) {
    const struct {
        const char* format;
        const char* whole;
    } cases[] = {
        {"yyyy/M/d Bh:mm", "yyyy/M/d APh:mm"}, // Traditional Chinese of Taiwan, short
        {"BBBBh:mm:ss", "APh:mm:ss"},          // a run of the letter is one field
        {"h:mm b", "h:mm AP"},                 // the other day-period letter
        {"yyyy/M/d HH:mm", "yyyy/M/d HH:mm"},  // no day period
        {"h:mm 'Bb' B", "h:mm 'Bb' AP"},       // quoted letters are text
        {"'It''s' Bh", "'It''s' APh"},         // a quote inside quoted text
        {"M/d/yy h:mm AP", "M/d/yy h:mm AP"},  // Qt's own marker stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeDateTimeFormat(QString::fromUtf8(c.format)).toStdString(), c.whole) << c.format;
}

// Taiwan's short date and time reads as Taiwan writes it, before and after noon.
TEST(LocaleFormatsTest, TaiwanDatesReadWhole) {
    const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    const QString format = WholeDateTimeFormat(taiwan.dateTimeFormat(QLocale::ShortFormat));
    EXPECT_EQ(taiwan.toString(QDateTime(QDate(2026, 12, 13), QTime(14, 8)), format).toStdString(),
              "2026/12/13 下午2:08");
    EXPECT_EQ(taiwan.toString(QDateTime(QDate(2026, 1, 3), QTime(9, 5)), format).toStdString(),
              "2026/1/3 上午9:05");
}

} // namespace
