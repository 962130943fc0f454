// The update offer and the progress dialog of the automatic update.
#pragma once

#include <QDialog>

#include <atomic>
#include <string>
#include <thread>

class QLabel;
class QLineEdit;
class QTimer;

// The offer: the newest version, the running one and the archive's address to copy for a manual update.
// Update runs the automatic update behind the progress dialog; Cancel, Esc and the close box end the
// process with exit code 0.
class CUpdateOfferDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUpdateOfferDlg(QWidget* parent = nullptr);

    std::string m_strUrl;        // the archive's address
    std::string m_strNewVersion; // the newest version text

    // Fills the texts from the two members; call after setting them (exec and show do it themselves).
    void OnInitDialog();
    // Update: runs one complete attempt behind the progress dialog.
    void OnOK();
    void reject() override;
    void accept() override { OnOK(); }
    int exec() override;

    QLabel* VersionLabel() const { return m_versions; }
    QLineEdit* UrlEdit() const { return m_url; }

private:
    QLabel* m_versions = nullptr;
    QLabel* m_hint = nullptr;
    QLineEdit* m_url = nullptr;
};

// Asks the user to wait while the update runs on a worker thread. The first tick (100 ms after opening)
// starts it; later ticks (500 ms) add full stops. A successful update ends the process; after a failure
// (its message shown, "DownLoading" set to "False") the dialog closes.
class CUpdateProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUpdateProgressDlg(CUpdateOfferDlg* offer, QWidget* parent = nullptr);
    ~CUpdateProgressDlg() override;

    // Esc closes the dialog only before the update has started.
    void reject() override;
    QLabel* TextLabel() const { return m_text; }
    QLabel* IconLabel() const { return m_icon; }

private:
    void OnTimer();

    CUpdateOfferDlg* m_pOfferDlg = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_icon = nullptr;
    QTimer* m_timer = nullptr;
    bool m_bStarted = false;
    int m_nTicks = 1;
    std::thread m_worker;
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_result{0};
};
