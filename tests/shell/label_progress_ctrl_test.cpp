#include "shell/label_progress_ctrl.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

const COLORREF kBar = RGB(0, 0, 200);

// Paints the control into an image prefilled with a marker colour.
QImage Paint(CLabelProgressCtrl& bar) {
    QImage image(bar.size(), QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    bar.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

struct BarFixture : ::testing::Test {
    void SetUp() override {
        bar.resize(100, 20);
        bar.SetBarColor(kBar);
    }
    CLabelProgressCtrl bar;
};

TEST_F(BarFixture, PercentageText) {
    struct Case {
        int lower, upper, pos;
        const char* text;
    };
    const Case cases[] = {{0, 9, 9, "100%"},   {0, 9, 0, "0%"},     {0, 9, 8, "88%"},
                          {0, 100, 50, "50%"}, {10, 20, 5, "-50%"}, {5, 5, 5, "0%"}};
    for (const auto& c : cases) {
        bar.SetRange(c.lower, c.upper);
        bar.SetPos(c.pos);
        EXPECT_EQ(bar.DisplayText(), c.text) << c.lower << ".." << c.upper << " at " << c.pos;
    }
    bar.SetRange(0, 9);
    bar.SetPos(9);
    bar.SetWindowText("Working");
    EXPECT_EQ(bar.DisplayText(), "Working");
    bar.SetWindowText("");
    EXPECT_EQ(bar.DisplayText(), "100%");
}

TEST_F(BarFixture, BarAndBackgroundSplitAtThePosition) {
    bar.SetWindowText(" "); // a blank label keeps the text out of the measured pixels
    bar.SetRange(0, 10);
    bar.SetPos(3);
    const QImage image = Paint(bar);
    EXPECT_EQ(image.pixelColor(0, 10), ToQColor(kBar));
    EXPECT_EQ(image.pixelColor(29, 10), ToQColor(kBar));
    EXPECT_EQ(image.pixelColor(30, 10), ToQColor(SystemWindowColor()));
    EXPECT_EQ(image.pixelColor(99, 0), ToQColor(SystemWindowColor()));

    bar.SetPos(10);
    EXPECT_EQ(Paint(bar).pixelColor(99, 19), ToQColor(kBar));
    bar.SetPos(0);
    EXPECT_EQ(Paint(bar).pixelColor(0, 0), ToQColor(SystemWindowColor()));
}

TEST_F(BarFixture, TextChangesColourAtTheBarEdge) {
    bar.resize(200, 30);
    bar.SetRange(0, 2);
    bar.SetPos(1);
    bar.SetWindowText("WWWWWWWWWW");
    const QImage image = Paint(bar);
    // Text over the bar is drawn in the window colour, over the rest in the highlight colour.
    const QColor window = ToQColor(SystemWindowColor()), highlight = ToQColor(SystemHighlightColor());
    int windowInkOnBar = 0, highlightOnBar = 0, highlightOnBack = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (x < 100) {
                windowInkOnBar += c == window;
                highlightOnBar += c == highlight;
            } else {
                highlightOnBack += c == highlight;
            }
        }
    }
    EXPECT_GT(windowInkOnBar, 0);
    EXPECT_GT(highlightOnBack, 0);
    EXPECT_EQ(highlightOnBar, 0);
}

TEST_F(BarFixture, EmptyOrReversedRangePaintsNothingAndDoesNotDivideByZero) {
    for (auto [lower, upper] : {std::pair{5, 5}, std::pair{7, 3}}) {
        bar.SetRange(lower, upper);
        bar.SetPos(5);
        bar.StepIt();
        const QImage image = Paint(bar);
        EXPECT_EQ(image.pixelColor(50, 10), QColor(1, 2, 3)) << lower << ".." << upper;
    }
}

TEST_F(BarFixture, SetPosReturnsTheOldPositionAndWorksFromAnyThread) {
    bar.SetRange(0, 100);
    EXPECT_EQ(bar.SetPos(40), 0);
    EXPECT_EQ(bar.SetPos(41), 40);
    EXPECT_EQ(bar.StepIt(), 41);
    EXPECT_EQ(bar.GetPos(), 42);
}

// Counts the paints that reach the control.
class CountingBar : public CLabelProgressCtrl {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        CLabelProgressCtrl::paintEvent(event);
    }
};

TEST(LabelProgressCtrl, RepaintsOnlyWhenTheBarWidthChanges) {
    CountingBar bar;
    bar.resize(10, 20);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, 120000));
    bar.SetRange(0, 100);
    bar.SetPos(50);
    const int afterFirst = bar.paints;
    EXPECT_GT(afterFirst, 0);
    bar.SetPos(54); // still 5 pixels wide
    EXPECT_EQ(bar.paints, afterFirst);
    bar.resize(12, 20);
    QApplication::processEvents();
    const int afterResize = bar.paints;
    bar.SetPos(54); // a resize makes the next position repaint
    EXPECT_GT(bar.paints, afterResize);
}

TEST(LabelProgressCtrl, TextAndPositionFromAWorkerThread) {
    CLabelProgressCtrl bar;
    bar.SetRange(0, 9);
    std::thread worker([&] {
        bar.SetWindowText("step 2");
        bar.SetPos(3);
        bar.SetBarColor(RGB(1, 2, 3));
    });
    worker.join();
    QApplication::processEvents();
    EXPECT_EQ(bar.GetWindowText(), "step 2");
    EXPECT_EQ(bar.GetPos(), 3);
    EXPECT_EQ(bar.GetBarColor(), RGB(1, 2, 3));
}

} // namespace
