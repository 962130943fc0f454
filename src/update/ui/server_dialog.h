// The server address dialog: choose, test or have recommended the server, and store it as "HttpServer".
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

class CServerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CServerDlg(QWidget* parent = nullptr);

    QComboBox* ServerBox() const { return m_servers; }
    QPushButton* Button(const char* key) const;
    QLabel* Picture() const { return m_picture; }
    // Says that the program is connecting while Test or Recommend wait for the server; empty otherwise.
    QLabel* StatusLabel() const { return m_status; }

    // OK: checks the text and stores it; the dialog closes only after a successful store.
    void accept() override;
    void OnDefault();
    // Test and Recommend wait for the server off the user-interface thread: the dialog stays painted,
    // says that it is connecting, and takes no input (its buttons and text field are off) until the
    // answers are in.
    void OnTest();
    void OnRecommend();

private:
    // Checks the text field; shows the message of a failed check. True when the address is usable.
    bool CheckText(std::string& completed, std::string& address);
    // Runs the exchanges of Test or Recommend with the connecting text shown and the controls off.
    void RunConnecting(const std::function<void()>& exchanges);

    QComboBox* m_servers = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_status = nullptr;
};
