// The pictures the role list and the statistics table show: each cell is rendered and the list image in
// it is recognised by its pixels.
#include <QApplication>
#include <QImage>
#include <vector>

#include "foundation/runtime_store.h"
#include "placement/placement_model.h"
#include "placement_ui/placement_dialog.h"
#include "placement_ui/settings_dialog.h"
#include "placement_ui_test_env.h"
#include "shell/bitmap_resource.h"
#include "shell/cell_list_ctrl.h"
#include "shell/list_images.h"

using namespace placement_ui_test;

namespace {

constexpr QRgb kMask = 0xFFFF00FF;

std::vector<QImage> ListImages() {
    const QImage strip =
        LoadBitmapResource(kListImagesBitmap).toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<QImage> images;
    for (int x = 0; x + 16 <= strip.width(); x += 16)
        images.push_back(strip.copy(x, 0, 16, 16));
    return images;
}

bool ShowsAt(const QImage& shot, const QImage& image, int left, int top) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (image.pixel(x, y) != kMask && shot.pixel(left + x, top + y) != image.pixel(x, y))
                return false;
    return true;
}

// The list image a cell shows: the first image whose opaque pixels all appear somewhere in the cell;
// kImageEmpty when none does and the picture's place at the cell's left is plain background; -1 when
// something else is drawn there.
int ShownImage(const CCellListCtrl& list, int row, int column) {
    const QImage shot = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = list.visualRect(list.model()->index(row, column)).adjusted(0, 0, -1, -1);
    const std::vector<QImage> images = ListImages();
    for (int k = 0; k < static_cast<int>(images.size()); ++k) {
        if (k == kImageEmpty)
            continue;
        for (int top = cell.top(); top + 16 <= cell.bottom() + 1; ++top)
            for (int left = cell.left(); left + 16 <= cell.right() + 1; ++left)
                if (ShowsAt(shot, images[k], left, top))
                    return k;
    }
    const QRgb background = shot.pixel(cell.left() + 1, cell.top() + 1);
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < std::min(cell.left() + 20, cell.right()); ++x)
            if (shot.pixel(x, y) != background)
                return -1;
    return kImageEmpty;
}

struct CellImage {
    int row, column, image;
};

TEST_F(PlacementUiTest, RoleListRowsShowTheirRadiosMarksAndSquares) {
    LoadList("students.csv"); // 姓名,性别,语文,数学,英语,总分,生源
    CPlacementSettingsDlg dialog;
    LoadedColumns(dialog.m_headerNames, dialog.m_nonNumericRows);
    dialog.OnInitDialog();
    dialog.resize(1200, 800);
    dialog.show();
    QApplication::processEvents();
    const CCellListCtrl& roles = dialog.RoleList();
    const CellImage cells[] = {
        // the name column: a fixed row, its mark and no radios
        {0, 0, kImageFixedMark},
        {0, 1, kImageEmpty},
        {0, 4, kImageEmpty},
        {0, 8, kImageEmpty},
        // a score balanced on its own; the total-only choice is greyed while the list has a total
        {2, 0, kImageEmpty},
        {2, 1, kImageRadioOn},
        {2, 2, kImageRadioOffGrey},
        {2, 3, kImageRadioOff},
        {2, 4, kImageRadioOff},
        {2, 8, kImageRadioOff},
        // a column with text whose header starts as a category: grey square, greyed radios
        {6, 0, kImageGreySquare},
        {6, 1, kImageRadioOffGrey},
        {6, 2, kImageRadioOffGrey},
        {6, 3, kImageRadioOffGrey},
        {6, 4, kImageRadioOff},
        {6, 8, kImageRadioOn}};
    for (const CellImage& c : cells)
        EXPECT_EQ(ShownImage(roles, c.row, c.column), c.image) << "row " << c.row << ", column " << c.column;
}

TEST_F(PlacementUiTest, StatisticsRowTitlesShowNoPicture) {
    PrepareThreeClasses();
    CPlacementDlg window;
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    const CCellListCtrl& table = window.StatisticsTable();
    for (int row : {0, 1, 3})
        EXPECT_EQ(ShownImage(table, row, 0), kImageEmpty) << "row " << row;
}

} // namespace
