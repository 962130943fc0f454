#include "platform/codepage.h"
#include "platform/ui/qt_text.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(QtTextTest, ConvertsThroughTheSystemCodePage) {
    EXPECT_EQ(ToQString("a\xD6\xD0\xCE\xC4"), QString::fromUtf8("a中文"));
    EXPECT_EQ(FromQString(QString::fromUtf8("a中文")), "a\xD6\xD0\xCE\xC4");
    EXPECT_EQ(FromQString(QString::fromUtf8("x\u0E01")), "x?");
    EXPECT_EQ(ToQString(std::string("a\0b", 3)).size(), 3);
    SetSystemCodePage(kCodePageBig5);
    EXPECT_EQ(ToQString("\xA4\xA4\xA4\xE5"), QString::fromUtf8("中文"));
    EXPECT_EQ(FromQString(QString::fromUtf8("中文")), "\xA4\xA4\xA4\xE5");
    SetSystemCodePage(kCodePageGbk);
}

} // namespace
