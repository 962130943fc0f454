// The terms-of-use dialog: the terms and the buttons Agree (accepted) and Do not agree (rejected).
#pragma once

#include <QDialog>
#include <QString>

class CTermsOfUseDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTermsOfUseDlg(QWidget* parent = nullptr);
};

// The terms text: seven paragraphs, the same in every language mode.
QString TermsOfUseText();
