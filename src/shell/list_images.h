// The small images of the report lists: bitmap 130, eight 16 x 16 images in this order.
#pragma once

inline constexpr unsigned kListImagesBitmap = 130;

enum ListImage : int {
    kImageRadioOn = 0,
    kImageRadioOff = 1,
    kImageRadioOnGrey = 2,
    kImageRadioOffGrey = 3,
    kImageEmpty = 4,
    kImageFixedMark = 5, // a clipboard with a tick, on yellow
    kImageWarning = 6,
    kImageGreySquare = 7,
};
