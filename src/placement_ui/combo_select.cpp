#include "placement_ui/combo_select.h"

#include <QComboBox>

#include "platform/ui/qt_text.h"

bool SelectString(QComboBox* combo, const std::string& text) {
    const int index = combo->findText(platform::ToQString(text), Qt::MatchStartsWith);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}
