// The fuzzy pinyin dialog: one check box per fuzzy sound rule; OK stores all eleven switches.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;

class CFuzzyPinyinDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFuzzyPinyinDlg(QWidget* parent = nullptr);

    void OnSelectAll();
    void OnClearAll();
    void OnRestoreDefaults();
    void accept() override;

    QCheckBox* RuleBox(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }

private:
    std::array<QCheckBox*, 11> m_boxes{};
};
