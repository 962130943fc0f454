// The About box: the program's icon, name, version and a second line.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* ProductLine() const { return m_productLine; }
    QLabel* SecondLine() const { return m_secondLine; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QLabel* m_productLine;
    QLabel* m_secondLine;
    QPushButton* m_ok;
};

// The product line: program title, version text and the word for edition.
std::string AboutProductLine();
